#include "cxeditors.h"

#include "VarUtils.h"

#include <QStyledItemDelegate>

#include <limits>

namespace {

class IndentedItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem moved(option);
        moved.rect.setLeft(moved.rect.left() + TcxCustomCheckListBox::ItemIndent);
        QStyledItemDelegate::paint(painter, moved, index);
    }
};

} // namespace

namespace xp {

bool editValuesEqual(const QVariant &a, const QVariant &b)
{
    if (a.metaType() == b.metaType())
        return a == b;
    if (varIsEmptyOrNull(a) || varIsEmptyOrNull(b))
        return false;
    return varToStr(a) == varToStr(b);
}

} // namespace xp

TcxCustomLabel::TcxCustomLabel(QWidget *parent)
    : QLabel(parent),
      m_properties(std::make_unique<TcxLabelProperties>(this)),
      m_style(std::make_unique<TcxEditStyle>(this))
{
}

TcxCustomLabel::~TcxCustomLabel() = default;

void TcxCustomTextEdit::SetEditValue(const QVariant &value)
{
    setText(xp::varToStr(value));
}

TcxCustomSpinEdit::TcxCustomSpinEdit(QWidget *parent) : QSpinBox(parent)
{
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

void TcxCustomSpinEdit::SetEditValue(const QVariant &v)
{
    setValue(int(xp::varToInt64(v)));
}

TcxCustomCalcEdit::TcxCustomCalcEdit(QWidget *parent) : QDoubleSpinBox(parent)
{
    setRange(-1e15, 1e15);
    setDecimals(6);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
}

TcxCustomCheckBox::TcxCustomCheckBox(QWidget *parent) : QCheckBox(parent)
{
    connect(this, &QCheckBox::stateChanged, this, [this] { StateChanged(); });
}

QVariant TcxCustomCheckBox::GetEditValue() const
{
    return isChecked() ? m_valueChecked : m_valueUnchecked;
}

void TcxCustomCheckBox::SetEditValue(const QVariant &value)
{
    if (xp::editValuesEqual(value, m_valueChecked))
        setChecked(true);
    else if (xp::editValuesEqual(value, m_valueUnchecked))
        setChecked(false);
}

void TcxCustomCheckBox::SetEventsLocked(bool locked, bool notify)
{
    m_eventsLocked = locked;
    if (locked || !notify)
        return;
    if (TcxCheckBoxProperties *properties = Properties()) {
        if (properties->OnEditValueChanged())
            properties->OnEditValueChanged()(this);
        if (properties->OnChange())
            properties->OnChange()(this);
    }
}

void TcxCustomCheckBox::EditingDone()
{
    if (OnEditingDone())
        OnEditingDone()(this);
}

void TcxCustomCheckBox::StateChanged()
{
    if (m_eventsLocked)
        return;
    EditingDone();
    if (OnChange())
        OnChange()(this);
}

TcxCustomCheckListBox::TcxCustomCheckListBox(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new IndentedItemDelegate(this));
}
