/*
 * Builds Qt style sheet text from the colour fields of TGlobals. Each field becomes a hex colour
 * through the palette, and small helpers produce gradient faces, field and list rules, and glossy
 * button rules. The dialog and main window builders assemble those pieces. Both builders share the
 * bold rule, the field rules and the button rules, so a change to one of those helpers reaches
 * both sheets.
 */
#include "core/colorscheme.h"

namespace core {

namespace {

// A glossy face: the top half runs from `from` to `to`, the mirror half from `mirrorFrom`
// to `mirrorTo`.
QString mirrored(const QString& from, const QString& to, const QString& mirrorFrom, const QString& mirrorTo)
{
    // The stops at 0.49 and 0.5 leave a near-hard edge halfway down, so the face reads as two
    // separate halves.
    return QString("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:0.49 %2, stop:0.5 %3, stop:1 %4)")
        .arg(from, to, mirrorFrom, mirrorTo);
}

QString vertical(const QString& from, const QString& to)
{
    return QString("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)").arg(from, to);
}

// Binds the settings and palette once, so each rule can name a colour by its member pointer. For
// example, c(&TGlobals::ListBoxColor) gives that field as "#rrggbb". It holds references only, so
// it is used as a local within a single call.
struct Palette
{
    const TGlobals& g;
    const QPalette& p;
    QString operator()(TColor TGlobals::*field) const { return cssColor(g.*field, p); }
};

QString boldRule(const TGlobals& g)
{
    // Empty when bold is off, so appending it changes nothing.
    return g.UseBoldText ? QStringLiteral("* { font-weight: bold; }\n") : QString();
}

QString glowButtons(const Palette& c, const QString& selector)
{
    // Both halves repeat the same pair, so the face fades from start to end colour twice.
    const QString face = mirrored(c(&TGlobals::ButtonColorStart), c(&TGlobals::ButtonColorEnd),
                                  c(&TGlobals::ButtonColorStart), c(&TGlobals::ButtonColorEnd));
    const QString hot = mirrored(c(&TGlobals::ButtonHotColorStart), c(&TGlobals::ButtonHotColorEnd),
                                 c(&TGlobals::ButtonHotColorStart), c(&TGlobals::ButtonHotColorEnd));
    // %3, the text colour, also draws the normal border. Hover and pressed switch to the hot face
    // with the hot border colour, and pressed thickens the border to 2 px.
    return QString("%1 { background: %2; color: %3; border: 1px solid %3; border-radius: 4px; padding: 3px 12px; }\n"
                   "%1:hover { background: %4; border-color: %5; }\n"
                   "%1:pressed { background: %4; border: 2px solid %5; }\n"
                   "%1:disabled { color: #808080; border-color: #808080; }\n")
        .arg(selector, face, c(&TGlobals::ButtonTextColor), hot, c(&TGlobals::ButtonHotBorderColor));
}

QString fieldRules(const Palette& c)
{
    // Three groups: editable fields, read-only fields marked with lumoraRole "display", and views
    // or widgets marked with lumoraRole "list".
    return QString("QLineEdit, QSpinBox, QDoubleSpinBox, QComboBox[editable=\"true\"], QTextEdit, QPlainTextEdit "
                   "{ background-color: %1; color: %2; }\n"
                   "QLineEdit[lumoraRole=\"display\"], QLabel[lumoraRole=\"display\"], "
                   "QTextEdit[lumoraRole=\"display\"] { background-color: %3; color: %4; }\n"
                   "QListWidget, QListView, QTreeView, QTreeWidget, QTableView, *[lumoraRole=\"list\"] "
                   "{ background-color: %5; color: %6; }\n")
        .arg(c(&TGlobals::EntryFieldColor), c(&TGlobals::EntryFieldTextColor), c(&TGlobals::DisplayFieldColor),
             c(&TGlobals::DisplayFieldTextColor), c(&TGlobals::ListBoxColor), c(&TGlobals::ListBoxTextColor));
}

} // namespace

QString cssColor(TColor value, const QPalette& palette)
{
    // HexRgb leaves out alpha, so the result is always "#rrggbb".
    return resolveColor(value, palette).name(QColor::HexRgb);
}

QString dialogStyleSheet(const TGlobals& g, const QPalette& palette)
{
    const Palette c{g, palette};
    QString css = boldRule(g);
    // Dialogs take the start colour of the selection window pair as a flat background; its end
    // colour is not used here.
    css += QString("QDialog, QWidget[lumoraRole=\"dialog\"] { background-color: %1; color: %2; }\n"
                   "QLabel, QCheckBox, QRadioButton, QGroupBox { color: %2; }\n")
               .arg(c(&TGlobals::SelectionWindowColorStart), c(&TGlobals::SelectionWindowTextColor));
    css += fieldRules(c);
    css += glowButtons(c, "QPushButton");
    return css;
}

QString mainWindowStyleSheet(const TGlobals& g, const QPalette& palette)
{
    const Palette c{g, palette};
    const QString toolbar = vertical(c(&TGlobals::ToolbarColorStart), c(&TGlobals::ToolbarColorEnd));
    // The status bar carries text across its middle, where a full mirrored fade would reach
    // the end colour (black by default); a third of the way keeps the text readable.
    const QColor statusStart = resolveColor(g.ToolbarColorStart, palette);
    const QColor statusEnd = resolveColor(g.ToolbarColorEnd, palette);
    // Blends 70% of the start colour with 30% of the end colour per channel. With a white start
    // (1.0) and a black end (0.0), each channel is 0.7, a light grey.
    const QColor statusMid = QColor::fromRgbF(statusStart.redF() * 0.7f + statusEnd.redF() * 0.3f,
                                              statusStart.greenF() * 0.7f + statusEnd.greenF() * 0.3f,
                                              statusStart.blueF() * 0.7f + statusEnd.blueF() * 0.3f);
    // Fades start to mid on the top half and back from mid to start on the bottom half, so the
    // middle, where the text sits, stays near the start colour.
    const QString statusFace = mirrored(statusStart.name(), statusMid.name(), statusMid.name(), statusStart.name());
    // The top half fades from start to end and the bottom half back from end to start; the hot
    // face below follows the same pattern with the hot colours.
    const QString tabFace = mirrored(c(&TGlobals::MainWindowColorStart), c(&TGlobals::MainWindowColorEnd),
                                     c(&TGlobals::MainWindowColorEnd), c(&TGlobals::MainWindowColorStart));
    const QString tabHot = mirrored(c(&TGlobals::ButtonHotColorStart), c(&TGlobals::ButtonHotColorEnd),
                                    c(&TGlobals::ButtonHotColorEnd), c(&TGlobals::ButtonHotColorStart));
    QString css = boldRule(g);
    css += QString("QMainWindow { background-color: %1; color: %2; }\n")
               .arg(c(&TGlobals::MainWindowColorStart), c(&TGlobals::MainWindowTextColor));
    // QString::arg fills %1 to %8 from this list in order, so the argument order must match the
    // markers. %3 and %5 both take the toolbar end colour, and %8 takes its start colour.
    css += QString("QMenuBar { background: %1; color: %2; }\n"
                   "QMenuBar::item { background: transparent; color: %2; padding: 3px 8px; }\n"
                   "QMenuBar::item:selected { background: %3; color: %4; }\n"
                   // A drop-down menu is far taller than the bar: the bar's gradient would
                   // run its lower items into the end colour (black by default), under text
                   // of the same colour. Menus take the gradient's start colour instead.
                   "QMenu { background: %8; color: %2; border: 1px solid %5; }\n"
                   "QMenu::item:selected { background: %3; color: %4; }\n"
                   "QMenu::item:disabled { color: #808080; }\n"
                   "QToolBar { background: %1; border: none; spacing: 2px; }\n"
                   "QToolBar QToolButton { color: %6; }\n"
                   "QToolBar QToolButton:hover { background: %7; }\n")
               .arg(toolbar, c(&TGlobals::ToolbarTextColor), c(&TGlobals::ToolbarColorEnd),
                    c(&TGlobals::ToolbarColorStart), c(&TGlobals::ToolbarColorEnd), c(&TGlobals::ButtonColorStart),
                    vertical(c(&TGlobals::ButtonHotColorStart), c(&TGlobals::ButtonHotColorEnd)),
                    c(&TGlobals::ToolbarColorStart));
    // The selected tab's bottom border takes the main window's end colour; the other borders take
    // its start colour.
    css += QString("QTabBar::tab { background: %1; color: %2; border: 1px solid %3; padding: 4px 10px; }\n"
                   "QTabBar::tab:selected { border-bottom-color: %4; font-weight: bold; }\n"
                   "QTabBar::tab:hover { background: %5; border-color: %6; }\n")
               .arg(tabFace, c(&TGlobals::MainWindowTextColor), c(&TGlobals::MainWindowColorStart),
                    c(&TGlobals::MainWindowColorEnd), tabHot, c(&TGlobals::ButtonHotBorderColor));
    // The status labels get a border in the toolbar's end colour, which separates them on the
    // lighter status face.
    css += QString("QStatusBar { background: %1; color: %2; }\n"
                   "QStatusBar QLabel { color: %2; border: 1px solid %3; padding: 0 4px; }\n")
               .arg(statusFace, c(&TGlobals::ToolbarTextColor), c(&TGlobals::ToolbarColorEnd));
    css += fieldRules(c);
    // A more specific selector than fieldRules' *[lumoraRole="list"] rule, so combo boxes marked
    // as lists get the list colours even where another combo box rule would apply.
    css += QString("QComboBox[lumoraRole=\"list\"] { background-color: %1; color: %2; }\n")
               .arg(c(&TGlobals::ListBoxColor), c(&TGlobals::ListBoxTextColor));
    css += glowButtons(c, "QPushButton");
    return css;
}

} // namespace core
