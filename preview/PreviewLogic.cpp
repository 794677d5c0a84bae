/*
 * Turns the preview window's raw inputs into decisions without touching any widget: zoom steps and
 * clamping, the zoom box text and its parsing, typed page numbers, and how tool bar keys are
 * routed. Typed text first goes through typedNumber, which keeps only a whole number that fits an
 * int; each caller then applies its own range. The functions keep no state, so the window may call
 * them in any order, and those returning an optional return nothing where the window should leave
 * things as they are.
 */
#include "preview/PreviewLogic.h"

#include "platform/VbConvert.h"

#include <cmath>
#include <limits>

namespace preview_logic {

namespace {
constexpr double kZoomMin = 25.0;
constexpr double kZoomMax = 200.0;
constexpr double kStepUpLimit = 175.0;
constexpr double kStepDownLimit = 50.0;

// The leading number of the text to the nearest whole number, a half to the even neighbour;
// nothing when it lies beyond a 32-bit number (page numbers pass 32,767).
std::optional<int> typedNumber(const QString& text) {
    const double rounded = std::nearbyint(platform::leadingNumber(text));
    // The negated test also rejects a NaN, because every comparison with a NaN is false.
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(rounded);
}
} // namespace

// Up from 175 or below, or down from 50 or above, the step simply adds: 150 + 25 = 175 and 175 +
// 25 = 200. Beyond those limits the result is clamped: 190 + 25 gives 200, and 40 - 25 gives 25.
std::optional<double> ZoomBy(double zoom, double step) {
    if ((step > 0 && zoom <= kStepUpLimit) || (step < 0 && zoom >= kStepDownLimit))
        return zoom + step;
    if (zoom + step > kStepUpLimit)
        return kZoomMax;
    if (zoom + step < kStepDownLimit)
        return kZoomMin;
    return std::nullopt;
}

QString ZoomText(double zoom) {
    // The zoom is truncated, not rounded, so a fitted zoom of 87.9 reads "87%".
    return QString::number(static_cast<long long>(std::trunc(zoom))) + QLatin1Char('%');
}

std::optional<int> TypedZoom(const QString& text) {
    QString number = text;
    // Only one trailing "%" is removed. "150%" and "150" both give 150, while "0%" and "250" give
    // nothing.
    if (number.endsWith(QLatin1Char('%')))
        number.chop(1);
    const std::optional<int> zoom = typedNumber(number);
    if (zoom && *zoom >= 1 && *zoom <= static_cast<int>(kZoomMax))
        return zoom;
    return std::nullopt;
}

std::optional<int> TypedPage(const QString& text, int pageCount) {
    const std::optional<int> page = typedNumber(text);
    // With a page count of 0, no number passes.
    if (page && *page >= 1 && *page <= pageCount)
        return page;
    return std::nullopt;
}

bool PageBoxAcceptsKey(int keyCode) {
    return keyCode == 8 || keyCode == 13 || keyCode == 35 || keyCode == 36 ||
           (keyCode >= 37 && keyCode <= 40) || keyCode == 46 || (keyCode >= 48 && keyCode <= 57) ||
           (keyCode >= 96 && keyCode <= 105);
}

ToolKey KeyOnTool(bool onPageBox, int keyCode) {
    if (onPageBox)
        return PageBoxAcceptsKey(keyCode) ? ToolKey::Pass : ToolKey::Cancel;
    return keyCode >= 33 && keyCode <= 36 ? ToolKey::ToPreview : ToolKey::Pass;
}

std::optional<int> PageForKey(int keyCode, int page, int pageCount) {
    switch (keyCode) {
    case 33:
        // The result is not kept in range here, so Page Up on page 1 asks for page 0.
        return page - 1;
    case 34:
        return page + 1;
    case 35:
        return pageCount;
    case 36:
        return 1;
    default:
        return std::nullopt;
    }
}

} // namespace preview_logic
