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

// Makes the form for one tab. An area registers its factory here when its form exists; a tab
// without one gets a plain form carrying its name and caption.
using TabFormFactory = std::function<QWidget*(QWidget* parent)>;
void registerTabForm(int index, TabFormFactory factory);
QWidget* createTabForm(int index, QWidget* parent);

} // namespace shell
