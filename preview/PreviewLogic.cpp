#include "preview/PreviewLogic.h"

#include "platform/RuntimeError.h"
#include "platform/VbConvert.h"

#include <cmath>

namespace preview_logic {

namespace {
constexpr double kZoomMin = 25.0;
constexpr double kZoomMax = 200.0;
constexpr double kStepUpLimit = 175.0;
constexpr double kStepDownLimit = 50.0;

// The leading number of the text to the nearest whole number; nothing when it overflows.
std::optional<int> typedNumber(const QString& text) {
    try {
        return platform::toInteger16(platform::leadingNumber(text));
    } catch (const platform::RuntimeError&) {
        return std::nullopt;
    }
}
} // namespace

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
    return QString::number(static_cast<long long>(std::trunc(zoom))) + QLatin1Char('%');
}

std::optional<int> TypedZoom(const QString& text) {
    QString number = text;
    if (number.endsWith(QLatin1Char('%')))
        number.chop(1);
    const std::optional<int> zoom = typedNumber(number);
    if (zoom && *zoom >= 1 && *zoom <= static_cast<int>(kZoomMax))
        return zoom;
    return std::nullopt;
}

std::optional<int> TypedPage(const QString& text, int pageCount) {
    const std::optional<int> page = typedNumber(text);
    if (page && *page >= 1 && *page <= pageCount)
        return page;
    return std::nullopt;
}

bool PageBoxAcceptsKey(int keyCode) {
    return keyCode == 8 || keyCode == 13 || keyCode == 35 || keyCode == 36 ||
           (keyCode >= 37 && keyCode <= 40) || keyCode == 46 || (keyCode >= 48 && keyCode <= 57) ||
           (keyCode >= 96 && keyCode <= 105);
}

} // namespace preview_logic
