#pragma once
// Writes the runs of a text element: the character format of each run through the document's text state, then its
// text.

#include "foundation/status.h"
#include "rtfdoc/document.h"

#include <qpe/pagemodel.h>

#include <string>
#include <windows.h>

namespace qpe {

class CTextElementProcessor
{
public:
    explicit CTextElementProcessor(CRTFDocument& document) : document_(document) {}
    virtual ~CTextElementProcessor() = default;

    void setLineBackground(COLORREF color) { lineBackground_ = color; }
    COLORREF getLineBackground() const { return lineBackground_; }

    WinError writeRun(IPageRun* run);
    WinError WriteTextRun();
    WinError ApplyRunFormat();

private:
    CRTFDocument& document_;
    IPageRun* run_ = nullptr;
    COLORREF lineBackground_ = kNoColor;
    // The background that the run's colour is judged against.
    COLORREF background_ = kNoColor;
};

// The normalised hyperlink of a report object; empty when it has none or the link cannot be normalised.
std::wstring ObjectHyperlink(IPageObject* object);

// The colour a run is written in: text that would vanish into its background (white on none, or the background's
// own colour) takes the inverse colour.
COLORREF VisibleTextColor(COLORREF color, COLORREF background);

} // namespace qpe
