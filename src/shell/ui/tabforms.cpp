#include "shell/ui/tabforms.h"

#include <array>

namespace shell {

namespace {
std::array<TabFormFactory, TabCount>& factories()
{
    static std::array<TabFormFactory, TabCount> all;
    return all;
}
} // namespace

const TabFormSpec& tabFormSpec(int index)
{
    static const TabFormSpec specs[TabCount] = {
        {"TabPicture1", "Edit Pictures"},       {"TabThumb1", "Thumbnails"},
        {"TabMultiMedia1", "Multimedia Files"}, {"TabSlideShow1", "Slide Show"},
        {"TabOrganize1", "Organize Files"},     {"TabDocument1", "Text / Documents"},
        {"TabDistribute1", "Distribute Files"},
    };
    return specs[qBound(0, index, TabCount - 1)];
}

void registerTabForm(int index, TabFormFactory factory)
{
    if (index >= 0 && index < TabCount)
        factories()[index] = std::move(factory);
}

QWidget* createTabForm(int index, QWidget* parent)
{
    const auto& f = factories()[index];
    QWidget* form = f ? f(parent) : new QWidget(parent);
    form->setObjectName(tabFormSpec(index).objectName);
    form->setWindowTitle(tabFormSpec(index).caption);
    return form;
}

} // namespace shell
