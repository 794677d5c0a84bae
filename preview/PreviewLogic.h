#pragma once

#include <QString>

#include <optional>

// The decisions of the preview window's commands, apart from its widgets.
namespace preview_logic {

inline constexpr double kZoomStep = 25.0;

// One zoom step from `zoom`: the new zoom, or nothing when the step does nothing. Walks
// 25, 50, ..., 200 and stops at both ends; a zoom set otherwise is clamped at 200 and 25.
std::optional<double> ZoomBy(double zoom, double step);

// The zoom box's text: the whole-number part of the zoom and "%".
QString ZoomText(double zoom);

// A typed zoom ("150%", "150"): the zoom from 1 to 200, or nothing.
std::optional<int> TypedZoom(const QString& text);

// A typed page number: the page from 1 to the page count, or nothing. Page numbers go beyond
// 32,767.
std::optional<int> TypedPage(const QString& text, int pageCount);

// The keys the page box accepts: Backspace, Enter, End, Home, the arrows, Delete, digits.
bool PageBoxAcceptsKey(int keyCode);

// What a key pressed on a tool of the tool bar does.
enum class ToolKey {
    Pass,      // the tool handles it as usual
    Cancel,    // dropped
    ToPreview, // handed to the preview's key handling instead
};
ToolKey KeyOnTool(bool onPageBox, int keyCode);

// The page a page key (33 Page Up, 34 Page Down, 35 End, 36 Home) asks for from `page`; nothing
// for other keys. The preview keeps the request within 1 and the page count.
std::optional<int> PageForKey(int keyCode, int page, int pageCount);

} // namespace preview_logic
