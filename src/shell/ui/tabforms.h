#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace shell {

// The seven tab forms in their fixed order; the program addresses them by these indexes.
enum TabIndex : int {
    TabPicture = 0,
    TabThumbnails = 1,
    TabMultimedia = 2,
    TabSlideShow = 3,
    TabOrganize = 4,
    TabDocument = 5,
    TabDistribute = 6,
    TabCount = 7,
};

struct TabFormSpec
{
    const char* objectName; // instance name of the form
    const char* caption;    // tab text
};

const TabFormSpec& tabFormSpec(int index);

// Makes the form for one tab. An area's form comes from its factory once the form exists; a
// tab without one gets a plain form. Either way it carries the tab's name and caption.
using TabFormFactory = std::function<QWidget*(QWidget* parent)>;
QWidget* createTabForm(int index, const TabFormFactory& factory, QWidget* parent);

} // namespace shell
