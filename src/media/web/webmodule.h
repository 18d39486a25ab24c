#pragma once

class QWidget;

// The entry point of the module lumora_web.
namespace media::web {

class WebView;
inline constexpr char kWebModule[] = "lumora_web.so";
inline constexpr char kWebEntry[] = "lumora_web_create_view";
using CreateViewFn = WebView* (*)(QWidget* parent);

} // namespace media::web
