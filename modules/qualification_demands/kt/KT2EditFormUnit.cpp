/*
 * Edits one qualification requirements record, whose layout depends on the education level encoded
 * in the training index of the chosen direction. A new record first gets only a level and a
 * direction; the detail panels and the second tab appear once it is stored, which is what the
 * save-and-continue button is for. LoadDirection sets FLevel and the values taken from the
 * direction, and ShowLevelPanels picks the panels from FLevel. The level-specific edits are not
 * bound to the table: LoadData fills them and SaveData writes them back through setField, so a new
 * edit has to be added in both. VUS numbers go another way, straight into their link table.
 */
#include "KT2EditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "xpUtilUnit.h"
#include "VarUtils.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Name becomes the object name. ReadOnly is set for values that the form only displays, such as
// those LoadDirection takes from the direction.
QLineEdit *kt2Edit(QWidget *Parent, const char *Name, bool ReadOnly)
{
    auto *e = new QLineEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->setReadOnly(ReadOnly);
    return e;
}

// An edit with its unit after it, as one form row.
QWidget *kt2WithUnit(QWidget *Parent, std::initializer_list<std::pair<QLineEdit *, const char *>> Parts)
{
    auto *w = new QWidget(Parent);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    for (const auto &[edit, unit] : Parts) {
        edit->setParent(w);
        row->addWidget(edit);
        if (unit && *unit)
            row->addWidget(new QLabel(QString::fromUtf8(unit), w));
    }
    row->addStretch(1);
    return w;
}

// Text that is no whole number, empty text included, gives an invalid QVariant, which setField
// turns into a cleared field. "120" gives 120, "12,5" gives null.
QVariant kt2Integer(const QString &Text)
{
    bool ok = false;
    const int v = Text.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}

// Accepts a comma as the decimal sign, so "7,5" and "7.5" both give 7.5. Text that cannot be read
// as a number gives an invalid QVariant and thus a cleared field.
QVariant kt2Number(const QString &Text)
{
    QString t = Text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? QVariant(v) : QVariant();
}

// The chosen VUS keys, integers only.
QString kt2IntegerList(const QString &Keys)
{
    // "3, 8,x" becomes "3,8": parts that are no integers are dropped, so the cast to int[] in
    // btnVUSClick meets only numbers. If nothing is left the result is empty, which means no
    // links.
    QStringList out;
    for (const QString &k : Keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = k.trimmed().toInt(&ok);
        if (ok)
            out << QString::number(v);
    }
    return out.join(QLatin1Char(','));
}

} // namespace

// The overrides below use the widgets without testing them for null, so buildUi has to come before
// FinishCreate.
TKT2EditForm::TKT2EditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TKT2EditForm::buildUi()
{
    setObjectName(QStringLiteral("KT2EditForm"));
    setWindowTitle(QStringLiteral("Квалификационные требования 2.0"));
    // setField and fieldText work on this table, so the names passed to them must be columns of
    // xp_kt_proekt.
    Table->SetTableName(QStringLiteral("xp_kt_proekt"));
    Table->KeyField = QStringLiteral("id");
    resize(760, 640);
    auto *root = new QVBoxLayout(ClientPanel);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(PageControl);
    auto *scroll = new QScrollArea(PageControl);
    scroll->setWidgetResizable(true);
    GeneralPage = new QWidget(scroll);
    GeneralPage->setObjectName(QStringLiteral("GeneralPage"));
    scroll->setWidget(GeneralPage);
    PageControl->addTab(scroll, QStringLiteral("Общие положения"));
    RequirementsPage = new QWidget(PageControl);
    RequirementsPage->setObjectName(QStringLiteral("RequirementsPage"));
    // This tab is shown and hidden by its index 1 in buildUi, NewData and LoadData; a tab inserted
    // before it would shift that index.
    PageControl->addTab(RequirementsPage, QStringLiteral("Требования к результатам"));

    auto *page = new QVBoxLayout(GeneralPage);
    auto *general = new QFormLayout;
    cbEduLevel = new QComboBox(GeneralPage);
    cbEduLevel->setObjectName(QStringLiteral("cbEduLevel"));
    // The order of the items is fixed by the code: index + 1 is the level, 1 to 3, as returned by
    // LevelOfIndex and used in SaveData and DirectionSQL.
    cbEduLevel->addItems({QStringLiteral("среднее профессиональное образование"),
                          QStringLiteral("высшее образование — магистратура"),
                          QStringLiteral("высшее образование — специалитет")});
    general->addRow(QStringLiteral("Уровень образования"), cbEduLevel);
    // The edit shows the direction as text and also carries its key in the dynamic property "Tag",
    // which DirectionId reads.
    edtDirection = kt2Edit(GeneralPage, "edtDirection", true);
    btnPickDirection = new QToolButton(GeneralPage);
    btnPickDirection->setObjectName(QStringLiteral("btnPickDirection"));
    btnPickDirection->setText(QStringLiteral("..."));
    {
        auto *w = new QWidget(GeneralPage);
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        edtDirection->setParent(w);
        btnPickDirection->setParent(w);
        row->addWidget(edtDirection, 1);
        row->addWidget(btnPickDirection);
        general->addRow(QStringLiteral("Направление подготовки / специальность"), w);
    }
    edtGroup = kt2Edit(GeneralPage, "edtGroup", true);
    general->addRow(QStringLiteral("Укрупнённая группа"), edtGroup);
    page->addLayout(general);

    MilitaryPanel = new QWidget(GeneralPage);
    MilitaryPanel->setObjectName(QStringLiteral("MilitaryPanel"));
    {
        auto *form = new QFormLayout(MilitaryPanel);
        auto *w = new QWidget(MilitaryPanel);
        auto *col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        cbMilProf = new QComboBox(w);
        cbMilProf->setObjectName(QStringLiteral("cbMilProf"));
        // Shown by LoadMilitaryProfessions when the direction has no profession to offer.
        lblMilProfEmpty = new QLabel(QStringLiteral("Связанные военные специальности не найдены"), w);
        lblMilProfEmpty->setObjectName(QStringLiteral("lblMilProfEmpty"));
        lblMilProfEmpty->hide();
        col->addWidget(cbMilProf);
        col->addWidget(lblMilProfEmpty);
        form->addRow(QStringLiteral("Военная специальность"), w);
        edtMilSpec = kt2Edit(MilitaryPanel, "edtMilSpec", false);
        form->addRow(QStringLiteral("Военная специализация"), edtMilSpec);
        auto *v = new QWidget(MilitaryPanel);
        auto *row = new QHBoxLayout(v);
        row->setContentsMargins(0, 0, 0, 0);
        edtVUS = kt2Edit(v, "edtVUS", true);
        btnVUS = new QToolButton(v);
        btnVUS->setObjectName(QStringLiteral("btnVUS"));
        btnVUS->setText(QStringLiteral("..."));
        row->addWidget(edtVUS, 1);
        row->addWidget(btnVUS);
        form->addRow(QStringLiteral("Номера ВУС"), v);
    }
    page->addWidget(MilitaryPanel);

    SPOPanel = new QWidget(GeneralPage);
    SPOPanel->setObjectName(QStringLiteral("SPOPanel"));
    {
        // Read-only edits in the three level panels show data of the direction or a fixed text.
        // Editable ones belong to the record and have their counterpart in LoadData and SaveData.
        auto *form = new QFormLayout(SPOPanel);
        edtQualSPO = kt2Edit(SPOPanel, "edtQualSPO", false);
        edtFormSPO = kt2Edit(SPOPanel, "edtFormSPO", true);
        edtTermYSPO = kt2Edit(SPOPanel, "edtTermYSPO", true);
        edtTermMSPO = kt2Edit(SPOPanel, "edtTermMSPO", true);
        edtVolumeSPO = kt2Edit(SPOPanel, "edtVolumeSPO", true);
        edtMandatorySPO = kt2Edit(SPOPanel, "edtMandatorySPO", false);
        edtBudgetHoursSPO = kt2Edit(SPOPanel, "edtBudgetHoursSPO", false);
        form->addRow(QStringLiteral("Квалификация выпускника"), edtQualSPO);
        form->addRow(QStringLiteral("Форма обучения"), edtFormSPO);
        form->addRow(QStringLiteral("Срок обучения"), kt2WithUnit(SPOPanel, {{edtTermYSPO, "год(а)"}, {edtTermMSPO, "месяцев"}}));
        form->addRow(QStringLiteral("Объём программы"), kt2WithUnit(SPOPanel, {{edtVolumeSPO, "часов"}}));
        form->addRow(QStringLiteral("Объём обязательной части"), kt2WithUnit(SPOPanel, {{edtMandatorySPO, "часов"}}));
        form->addRow(QStringLiteral("Бюджет учебного времени"), kt2WithUnit(SPOPanel, {{edtBudgetHoursSPO, "часов"}}));
    }
    page->addWidget(SPOPanel);

    MagistraturaPanel = new QWidget(GeneralPage);
    MagistraturaPanel->setObjectName(QStringLiteral("MagistraturaPanel"));
    {
        auto *form = new QFormLayout(MagistraturaPanel);
        edtQualMag = kt2Edit(MagistraturaPanel, "edtQualMag", true);
        edtFormMag = kt2Edit(MagistraturaPanel, "edtFormMag", true);
        edtTermYMag = kt2Edit(MagistraturaPanel, "edtTermYMag", true);
        edtVolumeMag = kt2Edit(MagistraturaPanel, "edtVolumeMag", true);
        edtBudgetZEMag = kt2Edit(MagistraturaPanel, "edtBudgetZEMag", false);
        edtBudgetHoursMag = kt2Edit(MagistraturaPanel, "edtBudgetHoursMag", false);
        form->addRow(QStringLiteral("Квалификация выпускника"), edtQualMag);
        form->addRow(QStringLiteral("Форма обучения"), edtFormMag);
        form->addRow(QStringLiteral("Срок обучения"), kt2WithUnit(MagistraturaPanel, {{edtTermYMag, "лет"}}));
        form->addRow(QStringLiteral("Объём программы"), kt2WithUnit(MagistraturaPanel, {{edtVolumeMag, "з.е."}}));
        form->addRow(QStringLiteral("Бюджет учебного времени"),
                     kt2WithUnit(MagistraturaPanel, {{edtBudgetZEMag, "з.е."}, {edtBudgetHoursMag, "часов"}}));
    }
    page->addWidget(MagistraturaPanel);

    SpecialitetPanel = new QWidget(GeneralPage);
    SpecialitetPanel->setObjectName(QStringLiteral("SpecialitetPanel"));
    {
        auto *form = new QFormLayout(SpecialitetPanel);
        edtSpecializationSpec = kt2Edit(SpecialitetPanel, "edtSpecializationSpec", true);
        edtQualSpec = kt2Edit(SpecialitetPanel, "edtQualSpec", false);
        edtFormSpec = kt2Edit(SpecialitetPanel, "edtFormSpec", true);
        edtTermYSpec = kt2Edit(SpecialitetPanel, "edtTermYSpec", true);
        edtTermMSpec = kt2Edit(SpecialitetPanel, "edtTermMSpec", true);
        edtVolumeSpec = kt2Edit(SpecialitetPanel, "edtVolumeSpec", true);
        edtMandatorySpec = kt2Edit(SpecialitetPanel, "edtMandatorySpec", false);
        edtBudgetZESpec = kt2Edit(SpecialitetPanel, "edtBudgetZESpec", false);
        edtBudgetHoursSpec = kt2Edit(SpecialitetPanel, "edtBudgetHoursSpec", false);
        form->addRow(QStringLiteral("Специализация"), edtSpecializationSpec);
        form->addRow(QStringLiteral("Квалификация выпускника"), edtQualSpec);
        form->addRow(QStringLiteral("Форма обучения"), edtFormSpec);
        form->addRow(QStringLiteral("Срок обучения"),
                     kt2WithUnit(SpecialitetPanel, {{edtTermYSpec, "лет"}, {edtTermMSpec, "месяцев"}}));
        form->addRow(QStringLiteral("Объём программы"), kt2WithUnit(SpecialitetPanel, {{edtVolumeSpec, "з.е."}}));
        form->addRow(QStringLiteral("Объём обязательной части"), kt2WithUnit(SpecialitetPanel, {{edtMandatorySpec, "з.е."}}));
        form->addRow(QStringLiteral("Бюджет учебного времени"),
                     kt2WithUnit(SpecialitetPanel, {{edtBudgetZESpec, "з.е."}, {edtBudgetHoursSpec, "часов"}}));
    }
    page->addWidget(SpecialitetPanel);
    page->addStretch(1);

    SaveAndContinueBtn = new TAdvGlowButton(BottomPanel);
    SaveAndContinueBtn->setObjectName(QStringLiteral("SaveAndContinueBtn"));
    SaveAndContinueBtn->setText(QStringLiteral("Сохранить и продолжить"));
    SetSaveAndContinueButton(SaveAndContinueBtn);
    // A QPushButton in a dialog can otherwise become the button that Enter presses, and the key
    // would start a save.
    SaveAndContinueBtn->setAutoDefault(false);
    // The button goes first in the bottom row. If the panel has no box layout the cast gives null
    // and the button is left outside any layout.
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout()))
        bottom->insertWidget(0, SaveAndContinueBtn);

    // The tab holds the scroll area, not GeneralPage inside it, so the scroll area is the widget
    // to select.
    PageControl->setCurrentWidget(scroll);
    PageControl->setTabVisible(1, false);
    for (QWidget *p : {MilitaryPanel, SPOPanel, MagistraturaPanel, SpecialitetPanel})
        p->hide();

    connect(btnPickDirection, &QToolButton::clicked, this,
            [this] { Guard(QStringLiteral("btnPickDirectionClick"), [this] { btnPickDirectionClick(); }); });
    connect(btnVUS, &QToolButton::clicked, this, [this] { Guard(QStringLiteral("btnVUSClick"), [this] { btnVUSClick(); }); });
    // activated is emitted only for a choice by the user. Filling the combo in
    // LoadMilitaryProfessions therefore does not write mpid back to the record. The edits below
    // use textEdited for the same reason: setText while loading does not mark the form as
    // modified.
    connect(cbMilProf, &QComboBox::activated, this,
            [this] { Guard(QStringLiteral("cbMilProfChange"), [this] { cbMilProfChange(); }); });
    connect(SaveAndContinueBtn, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveAndContinueBtnClick"), [this] { SaveAndContinueBtnClick(); }); });
    // These edits are no fields of the record until the save writes them.
    for (QLineEdit *e : {edtMilSpec, edtQualSPO, edtMandatorySPO, edtBudgetHoursSPO, edtBudgetZEMag, edtBudgetHoursMag,
                         edtQualSpec, edtMandatorySpec, edtBudgetZESpec, edtBudgetHoursSpec})
        connect(e, &QLineEdit::textEdited, this, [this] { MarkModified(); });
}

QString TKT2EditForm::GetAccessGroup() const { return QStringLiteral("Режимы"); }
QString TKT2EditForm::GetAccessSection() const { return QStringLiteral("Квалификационные требования"); }

void TKT2EditForm::setField(const QString &Name, const QVariant &Value)
{
    // On a closed or read-only table the call does nothing, so callers need not test for it.
    if (!Table->Active() || Table->ReadOnly)
        return;
    // Only a browsed record has to be switched to editing; one being inserted or already edited
    // keeps its state.
    if (Table->State() == dsBrowse)
        Table->Edit();
    TField *f = Table->FieldByName(Name);
    // An invalid or null value clears the field. The kt2Integer and kt2Number results rely on this
    // to store null for empty input.
    if (!Value.isValid() || Value.isNull())
        f->Clear();
    else
        f->SetAsVariant(Value);
}

QString TKT2EditForm::fieldText(const QString &Name) const
{
    // A closed table, an unknown column and a null field all give an empty string, so toInt() on
    // the result gives 0 and callers can treat 0 as not set.
    TField *f = Table->Active() ? Table->FindField(Name) : nullptr;
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Without a chosen direction the result is 0, which ValidateData rejects.
qint32 TKT2EditForm::DirectionId() const { return edtDirection->property("Tag").toInt(); }

int TKT2EditForm::LevelOfIndex(const QString &TrainingIndex)
{
    // The level is the fifth character of the index: "09.02.07" has '2' and gives 1, "09.04.01"
    // gives 2, "09.05.01" gives 3. A shorter index or another character gives 0, no known level.
    // DirectionSQL tests the same position, which SQL counts as 5 and at() as 4.
    if (TrainingIndex.size() < 5)
        return 0;
    switch (TrainingIndex.at(4).unicode()) {
    case u'2':
        return 1;
    case u'4':
        return 2;
    case u'5':
        return 3;
    default:
        return 0;
    }
}

void TKT2EditForm::SetReadOnly()
{
    // The base call comes first because it sets a caption of its own, which is replaced below. A
    // read-only form keeps the caption of the base.
    TxpEditForm::SetReadOnly();
    // The form's own captions, not the base's "Новая запись" / "Изменение".
    if (!Table->ReadOnly)
        setWindowTitle(IsNewRecord() ? QStringLiteral("Новая запись КТ 2.0") : QStringLiteral("Квалификационные требования 2.0"));
}

void TKT2EditForm::NewData()
{
    // The base call comes first, since setField needs an active table to write the two starting
    // values.
    TxpEditForm::NewData();
    setWindowTitle(QStringLiteral("Новая запись КТ 2.0"));
    setField(QStringLiteral("version"), 1);
    setField(QStringLiteral("status"), 0);
    // Level 0, the index −1 and a Tag of 0 together mean that nothing is chosen yet, the state
    // ValidateData refuses to save.
    FLevel = 0;
    cbEduLevel->setCurrentIndex(-1);
    edtDirection->clear();
    edtGroup->clear();
    edtVUS->clear();
    edtDirection->setProperty("Tag", 0);
    PageControl->setTabVisible(1, false);
    // Level and direction can be chosen only on a new record; LoadData locks both for a stored
    // one.
    cbEduLevel->setEnabled(true);
    btnPickDirection->setEnabled(true);
    for (QWidget *p : {MilitaryPanel, SPOPanel, MagistraturaPanel, SpecialitetPanel})
        p->hide();
}

void TKT2EditForm::LoadData()
{
    TxpEditForm::LoadData();
    setWindowTitle(QStringLiteral("Квалификационные требования 2.0"));
    const qint32 direction = fieldText(QStringLiteral("edu_direct_id")).toInt();
    edtDirection->setProperty("Tag", direction);
    const bool isNew = IsNewRecord();
    // Must be set before LoadDirection, which changes the combo only while it is enabled.
    cbEduLevel->setEnabled(isNew);
    btnPickDirection->setEnabled(isNew);
    // LoadDirection finds FLevel and shows the panels itself; without a direction only the panels
    // are brought up to date.
    if (direction >= 1)
        LoadDirection(direction);
    else
        ShowLevelPanels();
    // A stored record has its combo disabled, so LoadDirection left it alone and the index is set
    // here. Level 0 gives −1, no selection.
    cbEduLevel->setCurrentIndex(FLevel - 1);
    edtMilSpec->setText(fieldText(QStringLiteral("military_specialization")));
    ShowVUS();
    // This comes after LoadDirection for two reasons: FLevel is known only then, and the stored
    // qualification has to replace the one LoadDirection takes over from the direction.
    switch (FLevel) {
    case 1:
        edtQualSPO->setText(fieldText(QStringLiteral("qualification_override")));
        edtMandatorySPO->setText(fieldText(QStringLiteral("mandatory_part_hours")));
        edtBudgetHoursSPO->setText(fieldText(QStringLiteral("budget_hours")));
        break;
    case 2:
        edtBudgetZEMag->setText(fieldText(QStringLiteral("budget_credits")));
        edtBudgetHoursMag->setText(fieldText(QStringLiteral("budget_hours")));
        break;
    case 3:
        edtQualSpec->setText(fieldText(QStringLiteral("qualification_override")));
        edtMandatorySpec->setText(fieldText(QStringLiteral("fixed_part")));
        edtBudgetZESpec->setText(fieldText(QStringLiteral("budget_credits")));
        edtBudgetHoursSpec->setText(fieldText(QStringLiteral("budget_hours")));
        break;
    default:
        break;
    }
    // The second tab is available only for a stored record.
    PageControl->setTabVisible(1, !isNew);
    ShowLevelPanels();
}

bool TKT2EditForm::ValidateData()
{
    // Either source of the level is enough: the user's choice in the combo or the level found from
    // the direction. The level is tested first, so only one warning appears at a time.
    if (cbEduLevel->currentIndex() < 0 && FLevel == 0) {
        ShowWarning(QStringLiteral("Выберите уровень образования"));
        return false;
    }
    if (DirectionId() == 0) {
        ShowWarning(QStringLiteral("Выберите направление подготовки / специальность"));
        return false;
    }
    return true;
}

void TKT2EditForm::SaveData()
{
    Accepted = true;
    setField(QStringLiteral("military_specialization"), edtMilSpec->text().trimmed());
    // The level found from the direction takes precedence over the combo. If neither is set the
    // result is 0 and no level-specific field is written.
    const int level = FLevel != 0 ? FLevel : cbEduLevel->currentIndex() + 1;
    switch (level) {
    case 1:
        // On a new record the panels are hidden, yet their edits are written as well. The
        // qualification that LoadDirection put into the empty edit is thus stored as the record's
        // first qualification_override.
        setField(QStringLiteral("qualification_override"), edtQualSPO->text().trimmed());
        // The same idea has different columns per level: the mandatory part is
        // mandatory_part_hours in whole hours here and fixed_part, with decimals, for level 3.
        // LoadData must read the same columns.
        setField(QStringLiteral("mandatory_part_hours"), kt2Integer(edtMandatorySPO->text()));
        setField(QStringLiteral("budget_hours"), kt2Integer(edtBudgetHoursSPO->text()));
        break;
    case 2:
        setField(QStringLiteral("budget_credits"), kt2Number(edtBudgetZEMag->text()));
        setField(QStringLiteral("budget_hours"), kt2Integer(edtBudgetHoursMag->text()));
        break;
    case 3:
        setField(QStringLiteral("qualification_override"), edtQualSpec->text().trimmed());
        setField(QStringLiteral("fixed_part"), kt2Number(edtMandatorySpec->text()));
        setField(QStringLiteral("budget_credits"), kt2Number(edtBudgetZESpec->text()));
        setField(QStringLiteral("budget_hours"), kt2Integer(edtBudgetHoursSpec->text()));
        break;
    default:
        break;
    }
    // The direction is written only once, with the new record; later saves leave it alone, in line
    // with the locked button.
    if (IsNewRecord())
        setField(QStringLiteral("edu_direct_id"), DirectionId());
    // The base save comes last so that it finds all fields already set.
    TxpEditForm::SaveData();
}

QString TKT2EditForm::DirectionSQL() const
{
    QString level;
    // Limits the list to the level chosen in the combo. With no choice the index is −1, the switch
    // gets 0 and directions of all three levels are offered.
    switch (cbEduLevel->currentIndex() + 1) {
    case 1:
        level = QStringLiteral("and substr(td.training_index,5,1)='2' ");
        break;
    case 2:
        level = QStringLiteral("and substr(td.training_index,5,1)='4' ");
        break;
    case 3:
        level = QStringLiteral("and substr(td.training_index,5,1)='5' ");
        break;
    default:
        level = QStringLiteral("and substr(td.training_index,5,1) in ('2','4','5') ");
        break;
    }
    // The pattern admits only indexes of the form 09.02.07, so the fifth character is sure to be
    // the digit the level is read from. The first column is the key that btnPickDirectionClick
    // passes to SelectValues by name.
    return QStringLiteral("select ed.edu_direct_id, td.training_direct as \"Направление подготовки / специальность\", "
                          "td.training_index as \"Шифр\", case substr(td.training_index,5,1) when '2' then 'СПО' "
                          "when '4' then 'Магистратура' when '5' then 'Специалитет' end as \"Уровень\" "
                          "from edu_direction ed join training_directions td on td.training_direct_id = ed.training_direct_id "
                          "where ed.dir_state and td.training_index SIMILAR TO '[0-9][0-9].[0-9][0-9].[0-9][0-9]' ") +
           level + QStringLiteral("\r\nORDER BY substr(td.training_index,5,1), td.training_direct");
}

void TKT2EditForm::LoadDirection(qint32 Id)
{
    // The training direction is required, but the OKSO group comes through left joins, so a
    // direction without a group is still found and only its group text is empty.
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        QStringLiteral("select ed.\"EduForm\", ed.p_mastering_y, ed.p_mastering_m, ed.labour_intensity, ed.hours_total, "
                       "ed.specialization, td.training_index, td.qualification, concat_ws(' ',og.code,og.title) as okso_group, "
                       "concat_ws(' ', td.training_index, td.training_direct) as train_dir "
                       "from edu_direction ed join training_directions td on td.training_direct_id = ed.training_direct_id "
                       "left join c_okso o on o.id = td.okso left join c_okso og on og.id = o.id_group "
                       "where ed.edu_direct_id = %1")
            .arg(Id));
    q->First();
    if (!q->Eof()) {
        auto text = [&q](const char *Name) { return q->FieldByName(QString::fromLatin1(Name))->AsString(); };
        FLevel = LevelOfIndex(text("training_index"));
        // On a new record the combo follows the picked direction, even if another level was
        // selected before. An unknown level gives index −1.
        if (cbEduLevel->isEnabled())
            cbEduLevel->setCurrentIndex(FLevel - 1);
        edtDirection->setText(text("train_dir"));
        edtGroup->setText(text("okso_group"));
        const QString form = text("EduForm");
        // The same values go into the panels of all levels that have such an edit, as only the
        // panel of the current level is visible.
        for (QLineEdit *e : {edtFormSPO, edtFormMag, edtFormSpec})
            e->setText(form);
        for (QLineEdit *e : {edtTermYSPO, edtTermYMag, edtTermYSpec})
            e->setText(text("p_mastering_y"));
        for (QLineEdit *e : {edtTermMSPO, edtTermMSpec})
            e->setText(text("p_mastering_m"));
        // The volume of level 1 is in hours and comes from hours_total; levels 2 and 3 count
        // credits and take labour_intensity.
        edtVolumeSPO->setText(text("hours_total"));
        edtVolumeMag->setText(text("labour_intensity"));
        edtVolumeSpec->setText(text("labour_intensity"));
        edtSpecializationSpec->setText(text("specialization"));
        edtQualMag->setText(QStringLiteral("магистр"));
        // Only an empty edit gets the qualification of the direction, so text already entered is
        // kept.
        if (edtQualSPO->text().isEmpty())
            edtQualSPO->setText(text("qualification"));
        if (edtQualSpec->text().isEmpty())
            edtQualSpec->setText(text("qualification"));
    }
    // Both calls are made even if the direction was not found, so the panels and the list of
    // professions still match the current FLevel and Id.
    ShowLevelPanels();
    LoadMilitaryProfessions(Id);
}

void TKT2EditForm::ShowLevelPanels()
{
    // All panels stay hidden for a new record, whatever its level. Once stored, it shows the
    // military panel for any known level and exactly one of the three level panels.
    const bool stored = !IsNewRecord();
    MilitaryPanel->setVisible(stored && FLevel != 0);
    SPOPanel->setVisible(stored && FLevel == 1);
    MagistraturaPanel->setVisible(stored && FLevel == 2);
    SpecialitetPanel->setVisible(stored && FLevel == 3);
}

void TKT2EditForm::LoadMilitaryProfessions(qint32 DirectionId)
{
    // The record's profession is read first, so that it can be selected again after the list has
    // been rebuilt.
    const qint32 current = fieldText(QStringLiteral("mpid")).toInt();
    cbMilProf->clear();
    cbMilProf->setCurrentIndex(-1);
    // A null status counts as 2 and stays in the list; only professions with status 0 are left
    // out.
    const std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(
        QStringLiteral("SELECT mpid, name FROM militaryprofession WHERE edu_direct_id = %1 AND coalesce(status,2) <> 0 "
                       "ORDER BY name")
            .arg(DirectionId));
    for (q->First(); !q->Eof(); q->Next())
        cbMilProf->addItem(q->FieldByName(u"name")->AsString(), q->FieldByName(u"mpid")->AsInteger());
    lblMilProfEmpty->setVisible(cbMilProf->count() == 0);
    // Qt selects the first item when an empty combo is filled, so the index has to be set even
    // when nothing is stored. findData also gives −1 if the stored profession is not in the list;
    // the combo is then blank while the field keeps its value.
    cbMilProf->setCurrentIndex(current > 0 ? cbMilProf->findData(current) : -1);
}

void TKT2EditForm::cbMilProfChange()
{
    // The choice goes into the field at once, unlike the text edits, which wait for SaveData.
    if (IsNewRecord())
        return;
    setField(QStringLiteral("mpid"), cbMilProf->currentIndex() < 0 ? QVariant() : cbMilProf->currentData());
}

void TKT2EditForm::ShowVUS()
{
    // A new record has no links yet, so the edit is simply emptied. Otherwise the codes are read
    // from the database again, which also shows the result of a change made in btnVUSClick.
    QString codes;
    if (!IsNewRecord())
        xpDataModule()->GetStringFromSQL(
            codes, QStringLiteral("SELECT string_agg(v.code, ', ') FROM xp_kt2_vus l JOIN vus v ON v.id=l.vus_id WHERE l.kt_id=%1")
                       .arg(xp::varToInt64(ID)));
    edtVUS->setText(codes);
}

void TKT2EditForm::btnVUSClick()
{
    // The links refer to the key of a stored record, so they cannot be made before the first save.
    if (IsNewRecord())
        return;
    const qint64 id = xp::varToInt64(ID);
    QString keys;
    // keys works both ways: it passes the present links to the selection and then holds the user's
    // choice. If the dialog is cancelled, nothing is written.
    xpDataModule()->GetStringFromSQL(keys,
                                     QStringLiteral("SELECT string_agg(vus_id::varchar, ',') FROM xp_kt2_vus WHERE kt_id=%1").arg(id));
    if (!SelectValues(QStringLiteral("SELECT id, code AS \"Код\", name AS \"Название\" FROM vus ORDER BY code"),
                      QStringLiteral("vus"), QStringLiteral("id"), this, QVariant(), keys, QString(),
                      QStringLiteral("Номера ВУС"), false, true, 0, QString(), QString(), QString(), false, true))
        return;
    const QString chosen = kt2IntegerList(keys);
    // The old links are deleted first and the chosen ones inserted after, so the order in the
    // script matters. With "3,8" the insert adds two rows, for 3 and 8; with an empty choice only
    // the delete runs and the record loses all its links.
    QStringList script{QStringLiteral("delete from xp_kt2_vus where kt_id=%1;").arg(id)};
    if (!chosen.isEmpty())
        script << QStringLiteral("insert into xp_kt2_vus (kt_id, vus_id) select %1, v from unnest(string_to_array(%2,',')::int[]) v;")
                      .arg(id)
                      .arg(SqlStringLiteral(chosen));
    // This writes to the database at once and not through Table, so the new links do not wait for
    // the record to be saved.
    TxpTransaction::RunBatch(*xpDataModule(), script);
    ShowVUS();
}

void TKT2EditForm::btnPickDirectionClick()
{
    if (!IsNewRecord())
        return;
    QString result;
    if (!SelectValues(DirectionSQL(), QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"), this, QVariant(),
                      result, QString(), QStringLiteral("Направление подготовки / специальность"), false, false, 0,
                      QString(), QString(), QString(), false, false))
        return;
    // A result that is no number gives 0, so the Tag says that no direction is chosen and nothing
    // is loaded.
    const qint32 id = result.toInt();
    edtDirection->setProperty("Tag", id);
    if (id > 0)
        LoadDirection(id);
}

void TKT2EditForm::SaveAndContinueBtnClick()
{
    // Stops a second save from starting while the first is still running, for example if events
    // are processed during it.
    if (m_saving)
        return;
    // The cursor and the button come back even when the save fails.
    struct Busy
    {
        TKT2EditForm *form;
        xp::TWaitCursor wait;
        explicit Busy(TKT2EditForm *F) : form(F)
        {
            form->m_saving = true;
            form->SaveAndContinueBtn->setEnabled(false);
        }
        ~Busy()
        {
            // The destructor body runs before the members are destroyed, so the button is enabled
            // first and the wait cursor goes afterwards.
            form->SaveAndContinueBtn->setEnabled(true);
            form->m_saving = false;
        }
    } busy(this);
    // If validation fails, the record and the form stay as they are and only the button comes
    // back.
    if (ValidateData()) {
        SaveData();
        // Loading again lets the form follow IsNewRecord() anew: for a record now stored, level
        // and direction are locked and the panels and the second tab appear.
        LoadData();
        // Reset only after both calls, so that neither of them can leave the form marked as
        // changed.
        Modified = false;
    }
}
