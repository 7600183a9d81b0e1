/*
 * Implements the page model's line, border and format interfaces with plain public fields that a
 * test fills in and the getters hand back. A format holds a border and a border holds up to four
 * lines, all by counted reference, so releasing the format frees what nobody else holds.
 * FakeObject supplies the COM identity and lifetime, makeFake creates the objects, and
 * formatWithSides builds the whole chain in one call.
 */
#pragma once
// Hand-made border lines, borders and formats for the cases that a page cannot describe: a border without four
// sides, a side whose strokes have no pattern, a call that fails.

#include <qpe/pagemodel.h>

#include <wrl/client.h>

#include <array>
#include <utility>

namespace qpe::test {

// Answers for IUnknown and the one interface it implements; any other id gets a null pointer and
// E_NOINTERFACE.
template <typename Interface>
class FakeObject : public Interface
{
public:
    // Release deletes through this base, so the destructor must be virtual for the derived fake's
    // ComPtr members to let go of their objects.
    virtual ~FakeObject() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == __uuidof(Interface)) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // Kept in a local because references_ is gone once the object has deleted itself.
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

private:
    ULONG references_ = 1;
};

template <typename T, typename... Args>
Microsoft::WRL::ComPtr<T> makeFake(Args&&... args)
{
    Microsoft::WRL::ComPtr<T> object;
    // A new object already counts 1 for its creator. Attach takes over that reference without
    // adding one; an assignment would make it 2 and the object would never be freed.
    object.Attach(new T(std::forward<Args>(args)...));
    return object;
}

struct FakeLine final : FakeObject<IPageLine>
{
    COLORREF color = 0;
    int32_t width = 15;
    int32_t pitch = 30;
    uint32_t style = QPE_LINE_STYLE(QPE_LINE_SINGLE, QPE_DASH_SOLID);
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    HRESULT result = S_OK; // what every getter answers

    FakeLine() = default;
    FakeLine(COLORREF c, int32_t w, uint32_t s) : color(c), width(w), style(s) {}

    HRESULT STDMETHODCALLTYPE getColor(COLORREF* c) override { return answer(c, color); }
    HRESULT STDMETHODCALLTYPE getEndPoints(int32_t* a, int32_t* b, int32_t* c, int32_t* d) override
    {
        *a = x1;
        *b = y1;
        *c = x2;
        *d = y2;
        return result;
    }
    HRESULT STDMETHODCALLTYPE reserved6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getPitch(int32_t* p) override { return answer(p, pitch); }
    HRESULT STDMETHODCALLTYPE getWidth(int32_t* w) override { return answer(w, width); }
    HRESULT STDMETHODCALLTYPE getStyle(uint32_t* s) override { return answer(s, style); }

private:
    // Writes the value even when result is a failure, so code that ignores the HRESULT goes on
    // with plausible data and a test can tell.
    template <typename T>
    HRESULT answer(T* out, T value)
    {
        *out = value;
        return result;
    }
};

struct FakeBorder final : FakeObject<IPageBorder>
{
    std::array<Microsoft::WRL::ComPtr<FakeLine>, 4> sides;
    // Independent of the array, so a border can report a count other than four while getSide still
    // serves indexes 0 to 3.
    uint32_t sideCount = 4;
    COLORREF fill = QPE_COLOR_NONE;

    HRESULT STDMETHODCALLTYPE getSideCount(uint32_t* count) override
    {
        *count = sideCount;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE getSide(uint32_t side, IPageLine** line) override
    {
        *line = nullptr;
        if (side >= sides.size())
            return E_INVALIDARG;
        // A missing side is a success with a null line. CopyTo gives the caller a reference of its
        // own to release.
        if (sides[side])
            sides[side].CopyTo(line);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE getFillColor(COLORREF* color) override
    {
        *color = fill;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE reserved7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getBorderFlags(uint32_t* flags) override
    {
        *flags = 0;
        return S_OK;
    }
};

struct FakeFormat final : FakeObject<IPageFormat>
{
    Microsoft::WRL::ComPtr<FakeBorder> border;
    uint32_t shadowOn = 0;
    COLORREF shadowColor = QPE_COLOR_NONE;
    int32_t dx = 0, dy = 0;

    HRESULT STDMETHODCALLTYPE getShadow(uint32_t* on, COLORREF* color, int32_t* x, int32_t* y) override
    {
        *on = shadowOn;
        *color = shadowColor;
        *x = dx;
        *y = dy;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE getBorder(IPageBorder** out) override
    {
        *out = nullptr;
        // As with a side, no border means S_OK and a null pointer.
        if (border)
            border.CopyTo(out);
        return S_OK;
    }
};

// A format whose border has the four given sides (null for none) and fill.
inline Microsoft::WRL::ComPtr<FakeFormat> formatWithSides(std::array<Microsoft::WRL::ComPtr<FakeLine>, 4> sides,
                                                          COLORREF fill = QPE_COLOR_NONE)
{
    auto format = makeFake<FakeFormat>();
    format->border = makeFake<FakeBorder>();
    format->border->sides = std::move(sides);
    format->border->fill = fill;
    return format;
}

} // namespace qpe::test
