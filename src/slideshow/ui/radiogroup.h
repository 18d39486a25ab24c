#pragma once

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>

namespace slideshow {

// Check and radio indicators drawn plainly: a style sheet that colours these buttons leaves the
// platform style drawing its indicators in the cleared colours, where they vanish.
inline QString indicatorRules()
{
    return QStringLiteral(
        "QCheckBox::indicator, QRadioButton::indicator { width: 11px; height: 11px; border: 1px solid #404040;"
        " background: white; }\n"
        "QRadioButton::indicator { border-radius: 6px; }\n"
        "QCheckBox::indicator:checked, QRadioButton::indicator:checked { background: qradialgradient(cx:0.5, cy:0.5,"
        " radius:0.5, fx:0.5, fy:0.5, stop:0 #202020, stop:0.55 #202020, stop:0.65 white, stop:1 white); }\n"
        "QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { background: #d0d0d0; }\n");
}

// A captioned box of options laid out in `columns`, one of them chosen. itemClicked comes only
// from the user: setItemIndex from code changes no stored value.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent = nullptr)
        : QGroupBox(caption, parent)
    {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(6, 4, 6, 4);
        m_group = new QButtonGroup(this);
        for (int i = 0; i < items.size(); ++i) {
            auto* b = new QRadioButton(items[i], this);
            b->setObjectName(QStringLiteral("%1_%2").arg(caption.trimmed().left(1)).arg(i));
            m_group->addButton(b, i);
            grid->addWidget(b, i / columns, i % columns);
        }
        connect(m_group, &QButtonGroup::idClicked, this, &RadioGroup::itemClicked);
    }
    int itemIndex() const { return m_group->checkedId(); }
    void setItemIndex(int index)
    {
        if (QAbstractButton* b = m_group->button(index))
            b->setChecked(true);
    }
    QRadioButton* item(int index) const { return qobject_cast<QRadioButton*>(m_group->button(index)); }
    int count() const { return int(m_group->buttons().size()); }

Q_SIGNALS:
    void itemClicked(int index);

private:
    QButtonGroup* m_group = nullptr;
};

} // namespace slideshow
