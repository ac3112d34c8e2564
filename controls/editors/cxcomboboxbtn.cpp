#include "cxcomboboxbtn.h"

#include "AdvGlowButton.h"
#include "Colors.h"
#include "Utf8.h"
#include "xpImageResources.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QResizeEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int PanelHeight = 44;
constexpr int ButtonW = 96;
constexpr int ButtonH = 28;
constexpr int Spacing = 8;
constexpr int FullIndexRole = Qt::UserRole + 1;

} // namespace

// --- TSelectForm -------------------------------------------------------------

QPoint TSelectForm::Placement(const QPoint &controlTopLeft, int controlWidth, const QSize &formSize,
                              const QRect &monitor)
{
    const int monitorRight = monitor.x() + monitor.width();
    const int monitorBottom = monitor.y() + monitor.height();
    int left = controlTopLeft.x() + controlWidth - EdgeOffset;
    if (left < monitor.x())
        left = monitor.x() + EdgeOffset;
    if (left + formSize.width() > monitorRight)
        left = monitorRight - formSize.width() - EdgeOffset;
    int top = controlTopLeft.y() - EdgeOffset;
    if (top < monitor.y())
        top = monitor.y() + EdgeOffset;
    if (top + formSize.height() > monitorBottom)
        top = monitorBottom - formSize.height() - EdgeOffset;
    return {left, top};
}

TSelectForm::TSelectForm(QWidget *owner, QWidget *callingControl) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Выбор"));
    resize(FormWidth, FormHeight);

    m_filterEdit = new QLineEdit(this);
    m_listBox = new QListWidget(this);
    m_bottomPanel = new QWidget(this);
    m_bottomPanel->setFixedHeight(PanelHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_filterEdit);
    layout->addWidget(m_listBox, 1);
    layout->addWidget(m_bottomPanel);

    m_cancelButton = new TAdvGlowButton(m_bottomPanel);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->setCaption(QStringLiteral("Отмена"));
    m_cancelButton->setPicture(xp::controlImage(QStringLiteral("cancel")));
    m_cancelButton->setAutoDefault(false);
    m_selectButton = new TAdvGlowButton(m_bottomPanel);
    m_selectButton->setObjectName(QStringLiteral("SelectButton"));
    m_selectButton->setCaption(QStringLiteral("Выбрать"));
    m_selectButton->setPicture(xp::controlImage(QStringLiteral("Select")));
    m_selectButton->setDefault(true);
    for (TAdvGlowButton *b : {m_cancelButton, m_selectButton})
        b->setFixedSize(ButtonW, ButtonH);
    // Right-anchored with 8 pixels spacing, the select button left of cancel.
    auto placeButtons = [this] {
        const int w = m_bottomPanel->width();
        m_cancelButton->move(w - Spacing - ButtonW, Spacing);
        m_selectButton->move(w - Spacing - ButtonW - Spacing - ButtonW, Spacing);
    };
    m_placeButtons = placeButtons;
    m_bottomPanel->installEventFilter(this);
    placeButtons();

    connect(m_cancelButton, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_selectButton, &QAbstractButton::clicked, this, [this] {
        if (m_selectButton->isEnabled())
            accept();
    });
    connect(m_filterEdit, &QLineEdit::textChanged, this, [this] { Filter(); });
    connect(m_listBox, &QListWidget::itemSelectionChanged, this, [this] { UpdateSelectButton(); });
    connect(m_listBox, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

    if (callingControl) {
        const QPoint p = callingControl->mapToGlobal(QPoint(0, 0));
        QScreen *screen = QGuiApplication::screenAt(p);
        if (!screen)
            screen = callingControl->screen();
        move(Placement(p, callingControl->width(), size(), screen->geometry()));
    }
    UpdateSelectButton();
}

TSelectForm::~TSelectForm() = default;

bool TSelectForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bottomPanel && event->type() == QEvent::Resize)
        m_placeButtons();
    return QDialog::eventFilter(watched, event);
}

void TSelectForm::SetItems(const QStringList &items, int currentIndex)
{
    m_items = items;
    m_listBox->setUpdatesEnabled(false);
    m_listBox->clear();
    for (int i = 0; i < m_items.size(); ++i) {
        auto *entry = new QListWidgetItem(m_items[i], m_listBox);
        entry->setData(FullIndexRole, i);
    }
    m_listBox->setUpdatesEnabled(true);
    if (currentIndex >= 0 && currentIndex < m_listBox->count())
        m_listBox->setCurrentRow(currentIndex);
    else
        m_listBox->clearSelection();
    UpdateSelectButton();
}

void TSelectForm::Filter()
{
    const QString filter = xp::utf8LowerCase(m_filterEdit->text());
    m_listBox->setUpdatesEnabled(false);
    m_listBox->clear();
    for (int i = 0; i < m_items.size(); ++i) {
        if (!filter.isEmpty() && !xp::utf8LowerCase(m_items[i]).contains(filter))
            continue;
        auto *entry = new QListWidgetItem(m_items[i], m_listBox);
        entry->setData(FullIndexRole, i);
    }
    m_listBox->setUpdatesEnabled(true);
    if (m_listBox->count() > 0)
        m_listBox->setCurrentRow(0);
    UpdateSelectButton();
}

void TSelectForm::UpdateSelectButton()
{
    m_selectButton->setEnabled(!m_listBox->selectedItems().isEmpty());
}

int TSelectForm::SelectedIndex() const
{
    const QList<QListWidgetItem *> selected = m_listBox->selectedItems();
    if (selected.isEmpty())
        return -1;
    return selected.first()->data(FullIndexRole).toInt();
}

void TSelectForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_filterEdit->setFocus();
}

// --- TcxComboBoxBtn -------------------------------------------------------------

TcxComboBoxBtn::TcxComboBoxBtn(QWidget *parent) : QWidget(parent)
{
    m_combo = new TcxComboBox(this);
    m_combo->setFocusPolicy(Qt::StrongFocus);
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("..."));
    m_button->setAutoRaise(true);
    m_button->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::NoFocus);
    connect(m_button, &QToolButton::clicked, this, [this] {
        xp::runGuarded(this, QStringLiteral("ButtonClick"), QStringLiteral("forms"), [this] { ButtonClick(); });
    });
    resize(200, m_combo->sizeHint().height());
    Arrange();
}

TcxComboBoxBtn::~TcxComboBoxBtn() = default;

void TcxComboBoxBtn::Arrange()
{
    const int h = m_combo->sizeHint().height();
    if (height() != h)
        resize(width(), h);
    m_combo->setGeometry(0, 0, width() - ButtonWidth, h);
    m_button->setGeometry(width() - ButtonWidth, 0, ButtonWidth, h);
}

void TcxComboBoxBtn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void TcxComboBoxBtn::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_combo->setFont(font());
    QWidget::changeEvent(event);
}

void TcxComboBoxBtn::loaded()
{
    Arrange();
}

void TcxComboBoxBtn::setColor(TColor color)
{
    m_color = color;
    QPalette pal = m_combo->palette();
    pal.setColor(QPalette::Base, color == clDefault ? QPalette().color(QPalette::Base) : xp::tcolorToQColor(color));
    m_combo->setPalette(pal);
}

void TcxComboBoxBtn::ButtonClick()
{
    TSelectForm form(window(), this);
    form.SetItems(m_combo->ItemList().toStringList(), m_combo->ItemIndex());
    if (form.exec() != QDialog::Accepted)
        return;
    m_combo->SetItemIndex(form.SelectedIndex());
    const bool fixed = m_combo->Properties()->DropDownListStyle() == TcxEditDropDownListStyle::lsFixedList ||
                       m_combo->Style() == TComboBoxStyle::csDropDownList;
    if (m_combo->ItemIndex() < 0 && fixed && m_combo->count() > 0)
        m_combo->SetItemIndex(0);
}
