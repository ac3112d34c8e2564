/*
 * Offers the unarchived advantages as radio buttons with wrapped labels and returns the user's
 * choice through SelectedAdvantage and the modal result. Execute builds the rows and then shows
 * the form. A button and its label share the id in their "Tag" property; RadioClick uses it to
 * record the choice and to highlight the matching label.
 */
#include "AdvantageSelectUnit.h"

#include "AdvGlowButton.h"
#include "ModuleSql.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

TfAdvantageSelect::TfAdvantageSelect(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("fAdvantageSelect"));
    setWindowTitle(QStringLiteral("Преимущество при поступлении"));
    UnitName = QStringLiteral("AdvantageSelectUnit");
    qAdvantage = std::make_unique<TqdmQuery>();
    qAdvantage->ReadOnly = true;
    auto *layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    SBox = new QScrollArea(ClientArea());
    SBox->setObjectName(QStringLiteral("SBox"));
    SBox->setWidgetResizable(true);
    SBox->verticalScrollBar()->setTracking(true);
    m_rows = new QWidget(SBox);
    m_rows->setObjectName(QStringLiteral("SBoxContents"));
    SBox->setWidget(m_rows);
    layout->addWidget(SBox, 1);
    BottomPanel = new QFrame(ClientArea());
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *h = new QHBoxLayout(BottomPanel);
    h->addStretch(1);
    bSave = new TAdvGlowButton(BottomPanel);
    bSave->setObjectName(QStringLiteral("bSave"));
    bSave->setText(QStringLiteral("Сохранить"));
    bCancel = new TAdvGlowButton(BottomPanel);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setText(QStringLiteral("Отмена"));
    bCancel->setProperty("cancel", true);
    bCancel->setAutoDefault(false);
    h->addWidget(bSave);
    h->addWidget(bCancel);
    layout->addWidget(BottomPanel);
    connect(bSave, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(bCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    resize(972, 673);
    FinishCreate();
}

TfAdvantageSelect::~TfAdvantageSelect() = default;

void TfAdvantageSelect::BuildRows(int CurrentAdvantage)
{
    // The form is not shown yet, so the layout is activated by hand. Otherwise the viewport width
    // read next would not reflect the form's size and the texts would wrap wrongly.
    if (QLayout *l = ClientArea()->layout())
        l->activate();
    const int usable = SBox->viewport()->width() - 8;
    qAdvantage->Close();
    qAdvantage->SetConnection(dataModule().qdmConnection());
    // The literal row with id 0 is the choice of no advantage. Its ord of 0 keeps it above the
    // table rows, which have 1 and are sorted by name.
    qAdvantage->SetSQL(QStringLiteral("select 0 as id_advantage, 'Нет преимущества' as name_advantage, 0 as ord union all "
                                      "select id_advantage, name_advantage, 1 from advantage_to_enter where archive = 0 "
                                      "order by ord, name_advantage"));
    qAdvantage->Open();
    int y = 4;
    for (qAdvantage->First(); !qAdvantage->Eof(); qAdvantage->Next()) {
        const int id = qAdvantage->FieldByName(u"id_advantage")->AsInteger();
        auto *radio = new QRadioButton(m_rows);
        radio->setProperty("Tag", id);
        radio->move(8, y);
        radio->resize(radio->sizeHint());
        connect(radio, &QRadioButton::clicked, this, [this, radio] { RadioClick(radio); });
        radio->show();
        auto *label = new QLabel(m_rows);
        label->setProperty("Tag", id);
        label->setWordWrap(true);
        label->setText(qAdvantage->FieldByName(u"name_advantage")->AsString());
        // Labels start at x = 28, right of the button, and end at the usable width. With 900
        // usable pixels the label is 872 wide; a text 32 high gives max(42, button height) + 8, so
        // 50 for an ordinary button, and the next row starts 50 lower.
        const int width = usable - 28;
        const int text = QFontMetrics(label->font())
                             .boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, label->text())
                             .height();
        const int height = std::max(text + 10, radio->height()) + 8;
        label->setGeometry(28, y + 2, width, height);
        label->show();
        QApplication::processEvents();
        y += height;
    }
    // The rows are placed by hand without a layout, so the scroll area learns their total height
    // from this minimum.
    m_rows->setMinimumHeight(y);
    qAdvantage->Close();
    // Set before the search for a button: an id that is not offered, for instance an archived
    // advantage, stays selected although no button is checked.
    SelectedAdvantage = CurrentAdvantage;
    if (QRadioButton *r = FindRadio(CurrentAdvantage)) {
        r->setChecked(true);
        // setChecked does not emit clicked, so the highlight is applied by a direct call.
        RadioClick(r);
    }
}

int TfAdvantageSelect::Execute(int CurrentAdvantage)
{
    BuildRows(CurrentAdvantage);
    return ShowModal();
}

// Resets the palette of the labels first, which removes the previous highlight, then colours the
// text of the chosen one.
void TfAdvantageSelect::RadioClick(QRadioButton *Button)
{
    const int id = Button->property("Tag").toInt();
    SelectedAdvantage = id;
    for (QLabel *l : m_rows->findChildren<QLabel *>())
        l->setPalette(QPalette());
    if (QLabel *l = FindLabel(id)) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::Highlight));
        l->setPalette(p);
    }
}

// Returns null when no button carries the id, so callers must check; with equal tags the last one
// found is returned.
QRadioButton *TfAdvantageSelect::FindRadio(int Id) const
{
    QRadioButton *found = nullptr;
    for (QRadioButton *r : m_rows->findChildren<QRadioButton *>())
        if (r->property("Tag").toInt() == Id)
            found = r;
    return found;
}

// Works like FindRadio for the labels, null included.
QLabel *TfAdvantageSelect::FindLabel(int Id) const
{
    QLabel *found = nullptr;
    for (QLabel *l : m_rows->findChildren<QLabel *>())
        if (l->property("Tag").toInt() == Id)
            found = l;
    return found;
}
