/*
 * Maps a tab index to its object name and caption, and gives each tab's form that name and
 * caption.
 */
#include "shell/ui/tabforms.h"

namespace shell {

const TabFormSpec& tabFormSpec(int index)
{
    static const TabFormSpec specs[TabCount] = {
        {"TabPicture1", "Edit Pictures"},       {"TabThumb1", "Thumbnails"},
        {"TabMultiMedia1", "Multimedia Files"}, {"TabSlideShow1", "Slide Show"},
        {"TabOrganize1", "Organize Files"},     {"TabDocument1", "Text / Documents"},
        {"TabDistribute1", "Distribute Files"},
    };
    // Out-of-range indexes are clamped: -1 gives the first entry and 9 gives the last.
    return specs[qBound(0, index, TabCount - 1)];
}

QWidget* createTabForm(int index, const TabFormFactory& factory, QWidget* parent)
{
    // Without a factory the tab gets an empty QWidget.
    QWidget* form = factory ? factory(parent) : new QWidget(parent);
    form->setObjectName(tabFormSpec(index).objectName);
    form->setWindowTitle(tabFormSpec(index).caption);
    return form;
}

} // namespace shell
