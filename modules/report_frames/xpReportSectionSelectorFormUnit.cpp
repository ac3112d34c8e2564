/*
 * Lets the user tick the sections of a report and writes the choice into the report variables as 1
 * or 0. The constructor builds the fixed controls; AddSection and AddTextField then extend the
 * form and enlarge it as they go. A section's index in Sections is also its box's tag, which links
 * the box to its variable when the form is confirmed. The "Все" box and the section boxes update
 * each other, with different signals and a blocker preventing loops.
 */
#include "xpReportSectionSelectorFormUnit.h"

#include "AdvGlowButton.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

// FinishCreate comes after buildUi, so the controls exist by the time it runs.
TxpReportSectionSelectorForm::TxpReportSectionSelectorForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpReportSectionSelectorForm::~TxpReportSectionSelectorForm() = default;

void TxpReportSectionSelectorForm::buildUi()
{
    setObjectName(QStringLiteral("xpReportSectionSelectorForm"));
    setWindowTitle(QStringLiteral("Выбор разделов"));
    m_rows = new QVBoxLayout(ClientArea());
    pClient = new QWidget(ClientArea());
    pClient->setObjectName(QStringLiteral("pClient"));
    m_sectionRows = new QVBoxLayout(pClient);
    m_sectionRows->setContentsMargins(12, 4, 12, 4);
    cxAll = new QCheckBox(QStringLiteral("Все"), pClient);
    cxAll->setObjectName(QStringLiteral("cxAll"));
    // Section tags count from 0, so -1 marks this box as no section.
    cxAll->setProperty("tag", -1);
    cxAll->setChecked(true);
    m_sectionRows->addWidget(cxAll);
    // The section boxes stand at fixed places, 25 pixels apart.
    m_sectionArea = new QWidget(pClient);
    m_sectionArea->setObjectName(QStringLiteral("pSections"));
    m_sectionRows->addWidget(m_sectionArea, 1);
    m_rows->addWidget(pClient, 1);
    pBottom = new QWidget(ClientArea());
    pBottom->setObjectName(QStringLiteral("pBottom"));
    auto *buttons = new QHBoxLayout(pBottom);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    SaveButton = new TAdvGlowButton(pBottom);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setText(QStringLiteral("Печать"));
    CancelButton = new TAdvGlowButton(pBottom);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setText(QStringLiteral("Отмена"));
    CancelButton->setProperty("cancel", true);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    m_rows->addWidget(pBottom);
    resize(260, 90);
    // The toggled signal also fires when code changes the box, which is why OnCheckBoxClick has to
    // block it. The section boxes use clicked, which setChecked doesn't emit, so cxAllChange can
    // set them without calling back.
    connect(cxAll, &QCheckBox::toggled, this, [this] { Guard(QStringLiteral("cxAllChange"), [this] { cxAllChange(); }); });
    connect(SaveButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
}

// Sorting by tag gives the order of Sections, whatever order the child search returns.
QList<QCheckBox *> TxpReportSectionSelectorForm::SectionBoxes() const
{
    QList<QCheckBox *> boxes;
    for (QCheckBox *b : m_sectionArea->findChildren<QCheckBox *>(Qt::FindDirectChildrenOnly))
        if (b->property("tag").toInt() >= 0)
            boxes.append(b);
    std::sort(boxes.begin(), boxes.end(),
              [](const QCheckBox *a, const QCheckBox *b) { return a->property("tag").toInt() < b->property("tag").toInt(); });
    return boxes;
}

// Variables must be set beforehand, or the section's variable isn't preset. The preset is 1 even
// for a box that starts unticked; SaveButtonClick writes the actual choice.
void TxpReportSectionSelectorForm::AddSection(const QString &Caption, const QString &Name, bool Checked)
{
    Sections.push_back(std::make_unique<TReportSection>(Caption, Name));
    if (Variables)
        Variables->SetParam(Name, 1);
    const int count = int(Sections.size());
    auto *box = new QCheckBox(Caption, m_sectionArea);
    box->setObjectName(QStringLiteral("Section%1").arg(count - 1));
    box->setChecked(Checked);
    box->setProperty("tag", count - 1);
    box->adjustSize();
    // The first box stands at 15 and the second at 40, while the area's minimum height goes from
    // 35 to 60. The layout doesn't manage these boxes, so the minimum size has to reserve their
    // room.
    box->move(12, count * 25 - 10);
    m_sectionArea->setMinimumSize(std::max(m_sectionArea->minimumWidth(), 12 + box->width()), count * 25 + 10);
    box->show();
    connect(box, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("OnCheckBoxClick"), [this] { OnCheckBoxClick(); }); });
    int w = width();
    // The form widens for a long caption but never narrows for a short one. Its height grows by
    // one row per section: starting from 90, three sections ask for 165.
    const int needed = QFontMetrics(box->font()).horizontalAdvance(Caption) + 48;
    if (w < needed)
        w = needed;
    resize(w, height() + 25);
}

// The panel goes above the sections, and the form grows by the panel's fixed height so that they
// keep their room. After a second call TextMemo points to the newer field, and GetText returns
// that one's text only.
void TxpReportSectionSelectorForm::AddTextField(const QString &Caption, const QString &Text)
{
    auto *panel = new QWidget(ClientArea());
    panel->setObjectName(QStringLiteral("pText"));
    panel->setFixedHeight(130);
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(8, 6, 8, 8);
    rows->setSpacing(4);
    auto *label = new QLabel(Caption, panel);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    TextMemo = new QPlainTextEdit(panel);
    TextMemo->setObjectName(QStringLiteral("TextMemo"));
    TextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextMemo->setPlainText(Text);
    label->setBuddy(TextMemo);
    rows->addWidget(label);
    rows->addWidget(TextMemo, 1);
    m_rows->insertWidget(0, panel);
    resize(width(), height() + 130);
}

QString TxpReportSectionSelectorForm::GetText() const
{
    return TextMemo ? TextMemo->toPlainText() : QString();
}

void TxpReportSectionSelectorForm::cxAllChange()
{
    for (QCheckBox *b : SectionBoxes())
        b->setChecked(cxAll->isChecked());
}

// "Все" is ticked exactly when each section is, so ticking the last open section ticks it too.
void TxpReportSectionSelectorForm::OnCheckBoxClick()
{
    bool all = true;
    for (QCheckBox *b : SectionBoxes())
        all = all && b->isChecked();
    // Setting "Все" here must not run its change handler: unticking one
    // section would untick them all.
    const QSignalBlocker quiet(cxAll);
    cxAll->setChecked(all);
}

void TxpReportSectionSelectorForm::SaveButtonClick()
{
    const QList<QCheckBox *> boxes = SectionBoxes();
    // none_of is also true for an empty list, so a form without sections shows the message as
    // well. The form stays open and no variable is changed.
    if (std::none_of(boxes.begin(), boxes.end(), [](const QCheckBox *b) { return b->isChecked(); })) {
        ShowInformation(QStringLiteral("Выберите разделы для печати"));
        return;
    }
    // The tag leads back to the section, which holds the variable's name. Unticked sections get an
    // explicit 0 over the 1 preset by AddSection.
    if (Variables)
        for (QCheckBox *b : boxes)
            Variables->SetParam(Sections.at(size_t(b->property("tag").toInt()))->Name, b->isChecked() ? 1 : 0);
    Printed = true;
    SetModalResult(mrOk);
}

// Printed stays false and the section variables keep their preset values, so the caller has to
// look at Printed before using them.
void TxpReportSectionSelectorForm::CancelButtonClick()
{
    SetModalResult(mrCancel);
}
