#include "rtfdoc/document.h"

#include "foundation/guard.h"

#include <cstdio>

namespace qpe {

namespace {

// Fixed shape properties of every picture, one line each.
constexpr char kShapeProperties[] = "{\\sp{\\sn shapeType}{\\sv 75}}\r\n"
                                    "{\\sp{\\sn fFlipH}{\\sv 0}}\r\n"
                                    "{\\sp{\\sn fFlipV}{\\sv 0}}\r\n"
                                    "{\\sp{\\sn fLockAspectRatio}{\\sv 0}}\r\n"
                                    "{\\sp{\\sn fLine}{\\sv 1}}\r\n"
                                    "{\\sp{\\sn fPreferRelativeResize}{\\sv 1}}\r\n"
                                    "{\\sp{\\sn fLayoutInCell}{\\sv 1}}\r\n";

const char* formatKeyword(RTFPictureFormat format)
{
    switch (format) {
    case RTFPictureFormat::dib:
    case RTFPictureFormat::wmf:
        return "\\wmetafile8";
    case RTFPictureFormat::emf:
        return "\\emfblip";
    case RTFPictureFormat::jpeg:
        return "\\jpegblip";
    case RTFPictureFormat::png:
        return "\\pngblip";
    }
    return nullptr;
}

const char* borderWord(std::uint64_t border)
{
    switch (static_cast<RTFBorderStyle>(border & 0xFFFF)) {
    case RTFBorderStyle::single:
        return "\\brdrs";
    case RTFBorderStyle::doubled:
        return "\\brdrdb";
    case RTFBorderStyle::dash:
        return "\\brdrdash";
    case RTFBorderStyle::dot:
        return "\\brdrdot";
    default:
        return "";
    }
}

void appendf(std::string& to, const char* format, auto... values)
{
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    to += text;
}

} // namespace

std::string CRTFDocument::pictureHeader(RTFPictureFormat format, const RTFPictureInfo& info)
{
    using U = unsigned long long;
    std::string text;
    appendf(text, "{\\*\\shppict\r\n{\\pict\r\n{\\*\\picprop\\shplid%llu\r\n", U(nextShapeId_));
    text += kShapeProperties;
    if (!info.hasBorder) {
        // Without a border the line takes the colour of what lies behind the picture.
        COLORREF line = paragraphFormat_.getBackgroundColor();
        if (line == kNoColor)
            line = currentTextFormat_.getBackgroundColor();
        if (line == kNoColor)
            line = RGB(255, 255, 255);
        text += "{\\sp{\\sn fLine}{\\sv 1}}\r\n";
        appendf(text, "{\\sp{\\sn lineColor}{\\sv %lu}}\r\n", static_cast<unsigned long>(line));
        text += "{\\sp{\\sn lineType}{\\sv 0}}\r\n";
        text += "{\\sp{\\sn lineWidth}{\\sv 0}}\r\n";
    }
    text += "}\r\n";

    if (info.hasBorder) {
        const auto number = colorTable_.addColor(info.borderColor) + 1;
        const std::pair<const char*, std::uint64_t> sides[] = {
            {"\\brdrl", info.borderLeft},
            {"\\brdrt", info.borderTop},
            {"\\brdrr", info.borderRight},
            {"\\brdrb", info.borderBottom},
        };
        for (const auto& [side, border] : sides) {
            if ((border & 0xFFFF) == 0)
                continue;
            appendf(text, "%s%s\\brdrw%lu\\brdrcf%u ", side, borderWord(border),
                    static_cast<unsigned long>((border >> 16) & 0xFFFF), number);
        }
    }
    appendf(text, "\\picscalex%d\\picscaley%d", info.scaleX, info.scaleY);
    appendf(text, "\\piccropl%d\\piccropr%d\\piccropt%d\\piccropb%d", info.cropLeft, info.cropRight, info.cropTop,
            info.cropBottom);
    appendf(text, "\\picw%llu\\pich%llu", U(info.width), U(info.height));
    text += formatKeyword(format);
    text += "\r\n";
    return text;
}

WinError CRTFDocument::writePicture(RTFPictureFormat format, const RTFPictureInfo& info, const void* data,
                                    std::size_t size)
{
    if (!formatKeyword(format))
        return WinError::invalidParameter;
    const bool wrapped = format == RTFPictureFormat::dib;
    if (wrapped) {
        dibWmfWrapper_.setDib(data, size);
        dibWmfWrapper_.setHeight(static_cast<std::uint16_t>(info.height));
        dibWmfWrapper_.setWidth(static_cast<std::uint16_t>(info.width));
        if (const auto status = dibWmfWrapper_.build(); !succeeded(status))
            return status;
    } else if (!data || size == 0) {
        // Refused before anything is written, so the body keeps no half picture.
        return WinError::invalidParameter;
    }

    const std::string header = pictureHeader(format, info);
    return guardedWinNoMemoryPassedOn([&] {
        check(writeMarkup(header.c_str()));
        if (wrapped) {
            std::size_t headSize = 0;
            std::size_t tailSize = 0;
            const void* head = dibWmfWrapper_.getHead(&headSize);
            const void* tail = dibWmfWrapper_.getTail(&tailSize);
            const std::uint8_t pad = 0;
            check(body()->writeHex(head, headSize));
            check(body()->writeHex(data, size));
            if (dibWmfWrapper_.getPadding())
                check(body()->writeHex(&pad, 1));
            check(body()->writeHex(tail, tailSize));
        } else {
            check(body()->writeHex(data, size));
        }
        check(writeMarkup("}}\r\n"));
        ++nextShapeId_;
        contentWritten_ = true;
    });
}

} // namespace qpe
