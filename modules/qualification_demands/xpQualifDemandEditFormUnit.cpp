/*
 * Edits one qualification demand on a set of tabs whose visibility depends on the programme's kind
 * and the generation of its standard. LoadData derives these two from the military profession and
 * fills the labels, then BuildWorkTables copies the child rows into temporary tables and loads the
 * grids from those. The order matters: the unit hours, the kind and the generation must be known
 * before the labels and the working tables, and the calendar captions are read back from the
 * labels. A new demand starts with the main tab alone, and SetAccess applies the rights to the
 * buttons and editors. The teaching kit's description shares the form but has its own load, save
 * and read-only state.
 */
#include "xpQualifDemandEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "VarUtils.h"
#include "cxDBControls.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "curricula/ProcessGridEditFrameUnit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// The named styles of the grids: background, text colour ($00BBGGRR, -1 when
// the style leaves it), bold.
struct TQualifDemandStyleDef
{
    const char *Name;
    // A 64-bit signed type lets -1 mean "not set" next to any colour value.
    qint64 Color;
    qint64 TextColor;
    bool Bold;
};
// The colour bytes run blue, green, red, so 0xFF0000 is blue text and 0x0000FF a red background.
// StyleNew, for one, sets the text colour alone and leaves the background and font open.
const TQualifDemandStyleDef QualifDemandStyles[] = {
    {"StyleBlock", 0xE6D8AD, -1, false},    {"StyleCycle", 0xF0E6D2, -1, false},
    {"StyleGroup", 0xFAF0E6, -1, false},    {"StyleModule", 0xE0FFFF, -1, false},
    {"StyleSummary", 0xD6D6D6, 0x000000, true}, {"StyleItogo", 0xFFFFFF, 0x000000, true},
    {"StyleGray", 0xD6D6D6, 0x000000, false}, {"StyleGrayNew", 0xD6D6D6, 0xFF0000, false},
    {"StyleWarn", 0x00FFFF, 0x000000, true},  {"StyleError", 0x0000FF, 0xFFFFFF, true},
    {"StyleMistake", 0xBC51D7, 0x00FFFF, true}, {"StyleMistakeNew", 0xBC51D7, 0xFF0000, true},
    {"StyleNew", -1, 0xFF0000, false},        {"StyleBold", -1, -1, true}};

QLabel *qualifDemandLabel(QWidget *Parent, const char *Name, const QString &Text = QString())
{
    auto *l = new QLabel(Text, Parent);
    l->setObjectName(QString::fromLatin1(Name));
    return l;
}

} // namespace

// The widgets are built before FinishCreate completes the deferred creation, as FormCreate writes
// to labels and to the page control that buildUi makes.
TxpQualifDemandEditForm::TxpQualifDemandEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpQualifDemandEditForm::~TxpQualifDemandEditForm() = default;

// The wording of the question asked on leaving the budget tab; the caller passes it through
// ApplyVocabulary before showing it.
QString TxpQualifDemandEditForm::BudgetQuestionText()
{
    return QStringLiteral("На вкладке «Сводные данные по бюджету времени» сумма значений в столбце «Общая "
                          "трудоемкость ООП» должна быть равна трудоёмкости, обозначенной во ФГОС для "
                          "соответствующей военной специальности (приведена в строке «ИТОГО» данного столбца).");
}

// Creates the pages first, then the styles, the contents of the pages, the bottom button and
// finally the signal connections. The tab builders use the page widgets as parents, so the pages
// must come before them.
void TxpQualifDemandEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpQualifDemandEditForm"));
    Table->SetTableName(QStringLiteral("qualif_demands"));
    Table->KeyField = QStringLiteral("q_demand_id");
    resize(1100, 720);
    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(0, 0, 0, 0);
    cxQualifDemandPageControl = new QTabWidget(ClientPanel);
    cxQualifDemandPageControl->setObjectName(QStringLiteral("cxQualifDemandPageControl"));
    root->addWidget(cxQualifDemandPageControl);
    // Takes the member pointer by reference and fills it, so each call both creates a page and
    // sets its field. The order of the calls is the order of the tabs, and a hidden tab keeps its
    // index.
    auto page = [this](QWidget *&Page, const char *Name, const QString &Caption) {
        Page = new QWidget(cxQualifDemandPageControl);
        Page->setObjectName(QString::fromLatin1(Name));
        cxQualifDemandPageControl->addTab(Page, Caption);
    };
    page(cxTabSheetMain, "cxTabSheetMain", QStringLiteral("Главная"));
    page(cxTabSheetDis2, "cxTabSheetDis2", QStringLiteral("Требования к дисциплинам"));
    // The two discipline tabs carry the same caption apart from a trailing space; LoadData hides
    // one or both according to the generation of the standard.
    page(cxTabSheetDis3, "cxTabSheetDis3", QStringLiteral("Требования к дисциплинам "));
    page(cxTabSheetBudget, "cxTabSheetBudget", QStringLiteral("Сводные данные по бюджету времени"));
    page(cxTabSheetCalendar, "cxTabSheetCalendar", QStringLiteral("Кален. уч. график"));
    page(cxTabSheetPractice, "cxTabSheetPractice", QStringLiteral("Практика"));
    page(cxTabSheetAtt, "cxTabSheetAtt", QStringLiteral("Итог. аттестация"));
    page(cxTabSheetTSU, "cxTabSheetTSU", QStringLiteral("Полевые выходы и ТСУ"));
    page(cxTabSheetOVP, "cxTabSheetOVP", QStringLiteral("Общевойсковая подготовка"));
    page(cxTabSheetReq, "cxTabSheetReq", QStringLiteral("Дополнительные требования"));
    page(cxTabSheetUMK, "cxTabSheetUMK", QStringLiteral("УМК"));
    page(cxTabSheetFiles, "cxTabSheetFiles", QStringLiteral("Файлы"));

    cxStyleRepository1 = new TcxStyleRepository(this);
    cxStyleRepository1->setObjectName(QStringLiteral("cxStyleRepository1"));
    for (const TQualifDemandStyleDef &d : QualifDemandStyles) {
        TcxStyle *s = cxStyleRepository1->Styles().Add();
        s->setName(QString::fromLatin1(d.Name));
        // Collects which attributes the style really sets. A colour of -1 is neither assigned nor
        // listed, so StyleBlock ends up with a background only and StyleBold with a font only.
        TcxStyleValues values;
        if (d.Color >= 0) {
            s->setColor(TColor(d.Color));
            values.include(TcxStyleValue::svColor);
        }
        if (d.TextColor >= 0) {
            s->setTextColor(TColor(d.TextColor));
            values.include(TcxStyleValue::svTextColor);
        }
        if (d.Bold) {
            // Changes a copy of the style's font, so the family and size stay as they were and
            // only the weight differs.
            QFont f = s->Font();
            f.setBold(true);
            s->setFont(f);
            values.include(TcxStyleValue::svFont);
        }
        s->setAssignedValues(values);
    }

    buildMainTab();
    buildDisciplineTabs();
    buildOtherTabs();

    SaveButton->setText(QStringLiteral("Сохранить и закрыть"));
    ApplyButton = new TAdvGlowButton(BottomPanel);
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    ApplyButton->setText(QStringLiteral("Сохранить и продолжить"));
    SetSaveAndContinueButton(ApplyButton);
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout()))
        bottom->insertWidget(0, ApplyButton);
    connect(ApplyButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("ApplyButtonClick"), [this] { ApplyButtonClick(); }); });
    // The signal arrives when the new page is already current, so the page being left is known
    // only from m_previousTab. That field is updated before the guarded call, so it stays right
    // even if the handler throws.
    connect(cxQualifDemandPageControl, &QTabWidget::currentChanged, this, [this](int Index) {
        const int old = m_previousTab;
        m_previousTab = Index;
        Guard(QStringLiteral("cxQualifDemandPageControlChanging"), [this, old] { cxQualifDemandPageControlChanging(old); });
    });
    // The base class's reaction runs first and the form's own after it, which lets the latter have
    // the last word on the discipline tabs.
    Table->AfterOpen = [this](TBufDataset &) {
        TxpEditForm::TableAfterOpen();
        TableAfterOpen();
    };
    Table->AfterPost = [this](TBufDataset &) { TableAfterPost(); };
}

// Lays out the demand's own data. Number and date are bound to the table through DataSource; the
// other values are plain labels that LoadData and the label methods fill by hand, and the status
// combo is not bound either.
void TxpQualifDemandEditForm::buildMainTab()
{
    auto *form = new QFormLayout(cxTabSheetMain);
    auto *prof = new QHBoxLayout;
    cxMilitaryProf = qualifDemandLabel(cxTabSheetMain, "cxMilitaryProf");
    sbMilitaryProf = new QToolButton(cxTabSheetMain);
    sbMilitaryProf->setObjectName(QStringLiteral("sbMilitaryProf"));
    sbMilitaryProf->setText(QStringLiteral("..."));
    prof->addWidget(cxMilitaryProf, 1);
    prof->addWidget(sbMilitaryProf);
    form->addRow(QStringLiteral("Военная специальность"), prof);
    connect(sbMilitaryProf, &QToolButton::clicked, this,
            [this] { Guard(QStringLiteral("sbMilitaryProfClick"), [this] { sbMilitaryProfClick(); }); });
    cxDBEdtDNum = new TcxDBTextEdit(cxTabSheetMain);
    cxDBEdtDNum->setObjectName(QStringLiteral("cxDBEdtDNum"));
    cxDBEdtDNum->SetDataSource(DataSource);
    cxDBEdtDNum->SetDataField(QStringLiteral("d_num"));
    form->addRow(QStringLiteral("Номер"), cxDBEdtDNum);
    cxDBDtEdtDDate = new TcxDBDateEdit(cxTabSheetMain);
    cxDBDtEdtDDate->setObjectName(QStringLiteral("cxDBDtEdtDDate"));
    cxDBDtEdtDDate->SetDataSource(DataSource);
    cxDBDtEdtDDate->SetDataField(QStringLiteral("d_date"));
    form->addRow(QStringLiteral("Дата"), cxDBDtEdtDDate);
    cbStatus = new QComboBox(cxTabSheetMain);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->addItems({QStringLiteral("действующий"), QStringLiteral("закрыт"), QStringLiteral("архив"),
                        QStringLiteral("проект")});
    // The activated signal is sent for a choice made by the user, not for setCurrentIndex, so
    // NewData and LoadData can set the status without marking the form as modified.
    connect(cbStatus, qOverload<int>(&QComboBox::activated), this, [this] { MarkModified(); });
    form->addRow(QStringLiteral("Статус РУП"), cbStatus);
    lbTrDirect = qualifDemandLabel(cxTabSheetMain, "lbTrDirect", QStringLiteral("Направление подготовки (специальность)"));
    cxDBLbTrDirect = qualifDemandLabel(cxTabSheetMain, "cxDBLbTrDirect");
    form->addRow(lbTrDirect, cxDBLbTrDirect);
    cxDBLbSpec = qualifDemandLabel(cxTabSheetMain, "cxDBLbSpec");
    form->addRow(QStringLiteral("Специальность ОКСО"), cxDBLbSpec);
    cxDBLbName = qualifDemandLabel(cxTabSheetMain, "cxDBLbName");
    form->addRow(QStringLiteral("Квалификация ОКСО"), cxDBLbName);
    cxDBLbStudyTime = qualifDemandLabel(cxTabSheetMain, "cxDBLbStudyTime");
    form->addRow(QStringLiteral("Срок обучения"), cxDBLbStudyTime);
    lbFGOSVPO = qualifDemandLabel(cxTabSheetMain, "lbFGOSVPO", QStringLiteral("Поколение ФГОС (з.е.)"));
    cxDBLbFGOSVPO = qualifDemandLabel(cxTabSheetMain, "cxDBLbFGOSVPO");
    form->addRow(lbFGOSVPO, cxDBLbFGOSVPO);
    lbLabel1 = qualifDemandLabel(cxTabSheetMain, "lbLabel1", QStringLiteral("Объем ОПОП (з.е.)"));
    cxDBLabel1 = qualifDemandLabel(cxTabSheetMain, "cxDBLabel1");
    form->addRow(lbLabel1, cxDBLabel1);
    cxDBLabel2 = qualifDemandLabel(cxTabSheetMain, "cxDBLabel2");
    form->addRow(QStringLiteral("(часов)"), cxDBLabel2);
    lbLabel3 = qualifDemandLabel(cxTabSheetMain, "lbLabel3", QStringLiteral("(недель)"));
    cxDBLabel3 = qualifDemandLabel(cxTabSheetMain, "cxDBLabel3");
    form->addRow(lbLabel3, cxDBLabel3);
    cxMilitarySpec = qualifDemandLabel(cxTabSheetMain, "cxMilitarySpec");
    form->addRow(QStringLiteral("Специализация"), cxMilitarySpec);
    cxMilitaryAbbr = qualifDemandLabel(cxTabSheetMain, "cxMilitaryAbbr");
    form->addRow(QStringLiteral("Сокращение"), cxMilitaryAbbr);
    cxKT = qualifDemandLabel(cxTabSheetMain, "cxKT");
    form->addRow(QStringLiteral("Квалификационные требования"), cxKT);
    cxMaket = qualifDemandLabel(cxTabSheetMain, "cxMaket");
    form->addRow(QStringLiteral("Макет КТ"), cxMaket);
}

// Fills the remaining pages. The calendar gets a caption panel that FillCalendarLabels can hide as
// a whole, with the process grid taking the rest of the height.
void TxpQualifDemandEditForm::buildOtherTabs()
{
    buildBudgetTab();

    auto *calendar = new QVBoxLayout(cxTabSheetCalendar);
    pnlCalendarLabels = new QWidget(cxTabSheetCalendar);
    pnlCalendarLabels->setObjectName(QStringLiteral("pnlCalendarLabels"));
    auto *labels = new QHBoxLayout(pnlCalendarLabels);
    Label2 = qualifDemandLabel(pnlCalendarLabels, "Label2");
    Label3 = qualifDemandLabel(pnlCalendarLabels, "Label3");
    labels->addWidget(Label2);
    labels->addWidget(Label3);
    calendar->addWidget(pnlCalendarLabels);
    ProcessGridEditFrame1 = new TProcessGridEditFrame(cxTabSheetCalendar);
    ProcessGridEditFrame1->setObjectName(QStringLiteral("ProcessGridEditFrame1"));
    calendar->addWidget(ProcessGridEditFrame1, 1);

    buildListTabs();

    auto *umk = new QVBoxLayout(cxTabSheetUMK);
    edtUMK = new QPlainTextEdit(cxTabSheetUMK);
    edtUMK->setObjectName(QStringLiteral("edtUMK"));
    umk->addWidget(edtUMK);

    buildFilesTab();
}

// --- helpers ----------------------------------------------------------------

QVariant TxpQualifDemandEditForm::fieldValue(const char *Name) const
{
    TField *f = Table->Active() ? Table->FindField(QString::fromLatin1(Name)) : nullptr;
    return f && !f->IsNull() ? f->AsVariant() : QVariant();
}

// Writes a field and puts the table into edit mode if needed; on a closed or read-only table it
// does nothing and reports nothing. An invalid or null Value clears the field to NULL.
void TxpQualifDemandEditForm::setFieldValue(const char *Name, const QVariant &Value)
{
    if (!Table->Active() || Table->ReadOnly)
        return;
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    TField *f = Table->FieldByName(QString::fromLatin1(Name));
    if (!Value.isValid() || Value.isNull())
        f->Clear();
    else
        f->SetAsVariant(Value);
}

// The demand's id as a number; 0 is treated throughout as a demand that has not been saved yet.
qint32 TxpQualifDemandEditForm::currentKey() const
{
    return qint32(xp::varToInt64(ID));
}

// The key that the working-table queries filter by. An unsaved demand uses -1, so the temporary
// tables are still created with all their columns for the grids to read.
QString TxpQualifDemandEditForm::workTableKey() const
{
    const qint32 key = currentKey();
    return key == 0 ? QStringLiteral("-1") : QString::number(key);
}

int TxpQualifDemandEditForm::currentUnitHours() const
{
    return int(xp::varToInt64(fieldValue("intensity_unit_hrs")));
}

bool TxpQualifDemandEditForm::Editable() const
{
    return Table->Active() && !Table->ReadOnly;
}

int TxpQualifDemandEditForm::tabIndex(QWidget *Page) const
{
    return cxQualifDemandPageControl->indexOf(Page);
}

// Hides or shows a tab without removing it, so the indexes kept in m_previousTab and
// TabQuestionAnswered stay valid.
void TxpQualifDemandEditForm::setTabShown(QWidget *Page, bool Shown)
{
    cxQualifDemandPageControl->setTabVisible(tabIndex(Page), Shown);
}

void TxpQualifDemandEditForm::activateTab(QWidget *Page)
{
    cxQualifDemandPageControl->setCurrentWidget(Page);
}

int TxpQualifDemandEditForm::MatchRecordPath(const QString &Path)
{
    return ExtractID(QStringLiteral("^q_demand\\\\(\\d+)\\\\$"), Path);
}

// --- creation and opening ----------------------------------------------------

void TxpQualifDemandEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    ProgramKind = 0;
    lblErrorMessage->clear();
    // Reset before the switch to the main tab below, because changing the page can already run the
    // tab handler that reads these flags.
    TabQuestionAnswered.fill(false);
    lbStylesInfo->setText(QStringLiteral("В данной таблице непосредственно редактируются значения в ячейках с белым "
                                         "фоном.\nСерый фон, это не редактируемые значения."));
    for (QLabel *l : {cxKT, cxMilitarySpec, cxMilitaryAbbr, cxMaket, cxDBLabel1, cxDBLbFGOSVPO, cxDBLbStudyTime,
                      cxDBLabel2, cxDBLbTrDirect, cxDBLbSpec, cxDBLbName})
        l->clear();
    activateTab(cxTabSheetMain);
    // Records the starting page, so that the first tab change reports the page really being left.
    m_previousTab = cxQualifDemandPageControl->currentIndex();
}

void TxpQualifDemandEditForm::FormShow()
{
    TxpEditForm::FormShow();
    setWindowTitle(fieldValue("d_num").toString());
}

// Prepares an unsaved demand: status "проект", 36 hours per unit and only the main tab visible,
// since no profession is chosen yet that could give a kind.
void TxpQualifDemandEditForm::NewData()
{
    TxpEditForm::NewData();
    cxDBLabel3->clear();
    cbStatus->setCurrentIndex(3);
    setFieldValue("intensity_unit_hrs", 36);
    // Must match the field set just above and be in place before BuildWorkTables, which puts
    // UnitHours into the query for tmp_q_dd3.
    UnitHours = 36;
    ShowProgramKindTabs(0);
    BuildWorkTables();
}

void TxpQualifDemandEditForm::TableAfterOpen()
{
    // After the first save the tabs stay as the kind shows them.
    if (!Accepted && currentKey() == 0) {
        setTabShown(cxTabSheetDis2, false);
        setTabShown(cxTabSheetDis3, false);
    }
}

// Translates the education level of the profession's programme into the form's own kind: levels 0
// and 1 give kind 2, level 2 gives kind 1, and levels 3 and 4 keep their numbers. A profession
// with no complete chain of joined rows counts as level 1 and so becomes kind 2. A level outside
// this range leaves the current kind unchanged.
int TxpQualifDemandEditForm::readProgramKind(qint32 Mpid) const
{
    const int level = xp::sqlInt(xp::format(
        QStringLiteral("select coalesce( (select ps.education_level from militaryprofession mp join edu_direction ed ON "
                       "ed.edu_direct_id = mp.edu_direct_id join training_directions td on ed.training_direct_id = "
                       "td.training_direct_id JOIN preparation_structure ps ON ed.program_level=ps.ps_id WHERE mpid = "
                       "%d),1);"),
        {Mpid}), 1);
    switch (level) {
    case 0:
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 3;
    case 4:
        return 4;
    default:
        return ProgramKind;
    }
}

// Loads everything that hangs on the demand's profession, then the child rows. The later steps
// read members set by the earlier ones, so a new step has to go after the values it uses.
void TxpQualifDemandEditForm::LoadData()
{
    TxpEditForm::LoadData();
    MilitaryProfessionId = qint32(xp::varToInt64(fieldValue("mpid")));
    // The default is written only while the table is already being edited or inserted. Without
    // that test setFieldValue would switch a demand that is merely being viewed into edit mode.
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert) &&
        xp::varToInt64(fieldValue("intensity_unit_hrs")) == 0)
        setFieldValue("intensity_unit_hrs", 36);
    UnitHours = currentUnitHours();
    cxMilitaryProf->setText(
        xp::sqlText(xp::format(QStringLiteral("SELECT name FROM militaryprofession WHERE mpid = %d"), {MilitaryProfessionId})));
    // Loading a demand locks the profession: both its name and the button that opens the picker
    // are disabled.
    cxMilitaryProf->setEnabled(false);
    sbMilitaryProf->setEnabled(false);

    const QString gen = xp::sqlText(xp::format(QStringLiteral("SELECT ed.\"Gen_GOS\" FROM edu_direction ed JOIN "
                                                              "militaryprofession mp ON mp.edu_direct_id = "
                                                              "ed.edu_direct_id WHERE mp.mpid = %d"),
                                               {MilitaryProfessionId}));
    EduDirectId = xp::sqlInt(xp::format(QStringLiteral("SELECT edu_direct_id FROM militaryprofession WHERE mpid = %d"),
                                        {MilitaryProfessionId}));
    ByCompetences = xp::sqlInt(xp::format(QStringLiteral("SELECT IF(ed.by_competences, 1, 0) FROM edu_direction ed JOIN "
                                                         "militaryprofession mp ON mp.edu_direct_id = ed.edu_direct_id "
                                                         "WHERE mp.mpid = %d"),
                                          {MilitaryProfessionId}));
    // Turns the text into a number for BuildWorkTables: "3" is 3, "3+" is 4 and "3++" is 5. The
    // comparison is exact, and a text that is not listed gives 0.
    StandardGeneration = gen == u"2" ? 2 : gen == u"3" ? 3 : gen == u"3+" ? 4 : gen == u"3++" ? 5 : 0;

    ProgramKind = readProgramKind(MilitaryProfessionId);
    ListenerCategory = xp::sqlInt(
        xp::format(QStringLiteral("select coalesce((select ps.listener_category from militaryprofession mp join "
                                  "edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id join training_directions td on "
                                  "ed.training_direct_id = td.training_direct_id JOIN preparation_structure ps ON "
                                  "ed.program_level=ps.ps_id LEFT JOIN prep_struc_category pc ON pc.cid = "
                                  "ps.listener_category WHERE mpid = %d),1)"),
                   {MilitaryProfessionId}),
        1);
    // Each caption goes with the label that shows its value.
    const bool dpoCategory = ListenerCategory == 3;
    lbTrDirect->setVisible(!dpoCategory);
    cxDBLbTrDirect->setVisible(!dpoCategory);
    lbFGOSVPO->setVisible(!dpoCategory);
    cxDBLbFGOSVPO->setVisible(!dpoCategory);

    // First the kind sets both discipline tabs alike, then the generation takes away the one that
    // does not apply. Run the other way round, ShowProgramKindTabs would bring the hidden tab
    // back. An empty generation hides both.
    ShowProgramKindTabs(ProgramKind);
    if (gen == u"3" || gen == u"3+" || gen == u"3++" || gen == u"4")
        setTabShown(cxTabSheetDis2, false);
    else if (gen == u"2")
        setTabShown(cxTabSheetDis3, false);
    else if (gen.isEmpty()) {
        setTabShown(cxTabSheetDis2, false);
        setTabShown(cxTabSheetDis3, false);
    }
    LoadTimeBudget();
    FillProfessionLabels();
    setWindowTitle(fieldValue("d_num").toString());
    const int state = int(xp::varToInt64(fieldValue("state")));
    // The stored state counts from 1 and the combo from 0, with states 0 and 1 both meaning
    // "действующий". State 2 therefore selects position 1 and state 4 position 3, while a value
    // above 4 falls back to position 0.
    cbStatus->setCurrentIndex(state < 2 ? 0 : state <= 4 ? state - 1 : 0);
    BuildWorkTables();

    // Asks by the demand's stored row and not by MilitaryProfessionId, so an unsaved demand is not
    // counted as adjunct training.
    const int adjunct = xp::sqlInt(xp::format(
        QStringLiteral("SELECT count(*) FROM qualif_demands q JOIN militaryprofession mp ON mp.mpid = q.mpid JOIN "
                       "edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id JOIN preparation_structure ps ON "
                       "ps.ps_id = ed.program_level JOIN prep_struc_category pc ON pc.cid = ps.listener_category WHERE "
                       "q.q_demand_id = %d AND coalesce(ps.education_level, 1) = 1 AND pc.name = 'Адъюнкт'"),
        {currentKey()}));
    IsAdjunct = adjunct > 0 ? 1 : 0;
    if (IsAdjunct) {
        // For this category the base and variable columns of the two grids are relabelled as the
        // scientific and educational parts. The bands are applied again afterwards, as in
        // ShowProgramKindTabs.
        for (TcxTreeListColumn *c : {NodeIntBaseCol, NodeReqBaseCol})
            c->Caption()->setText(QStringLiteral("Науч."));
        for (TcxTreeListColumn *c : {NodeIntVarCol, NodeReqVarCol})
            c->Caption()->setText(QStringLiteral("Обр."));
        GridDemandDis3->ApplyBands(0);
    }
}

// --- working tables -------------------------------------------------------------

void TxpQualifDemandEditForm::BuildWorkTables()
{
    const QString key = workTableKey();
    TxpDataModule &dm = dataModule();
    lbFiles->clear();
    // Without a live connection the file list just stays empty, and the rest of the form still
    // loads.
    if (TqdmConnection *c = dm.qdmConnection(); c && c->Connected()) {
        TStringList files;
        c->GetDirectoryListing(QStringLiteral("q_demand\\") + key, files);
        for (int i = 0; i < files.Count(); ++i)
            lbFiles->addItem(files[i]);
    }
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_q_dd2; create temporary table tmp_q_dd2 as select "
                                 "q_discipline_id, cid, dis_group_id, dis_cycle_id, round(labour_intensity)::integer as "
                                 "hours_total, labour_intensity from q_demand_disciplines where q_demand_id = ")
                  + key);
    // Hours given in the row win; a NULL is worked out from the labour intensity, so 3 units at 36
    // hours become 108. The added "changed" column starts as false on every row.
    dm.ExecuteSQL(xp::format(QStringLiteral("drop table if exists tmp_q_dd3; create temporary table tmp_q_dd3 as select "
                                            "false as changed, q_discipline_id, q_demand_id, cid, dis_group_id, "
                                            "dis_cycle_id, labour_intensity, coalesce(hours, round(labour_intensity * "
                                            "%d))::integer as hours, base_labour, base_hours, var_labour, var_hours, "
                                            "compet_code_id from q_demand_disciplines where q_demand_id = %s"),
                             {UnitHours, key}));
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_q_pract; create temporary table tmp_q_pract as select "
                                 "q_practice_id, q_demand_id, practice_type, cid, tlid, weeks_duration, study_place, "
                                 "laborcontent, hours from q_demand_practice where q_demand_id = ")
                  + key);
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_q_att; create temporary table tmp_q_att as select "
                                 "q_attestat_id, q_demand_id, attestat_type_id, q_att_demands, tlid, att_disciplines, "
                                 "laborcontent, weeks, hours, dis_weeks, dis_labour, dis_hours from q_gos_attestat where "
                                 "q_demand_id = ")
                  + key);
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_q_tsu; create temporary table tmp_q_tsu as select q_tsu_id, "
                                 "q_demand_id, cid, labour_intensity from q_demand_tsu where q_demand_id = ")
                  + key);
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_q_req; create temporary table tmp_q_req as select q_req_id, "
                                 "q_demand_id, cid, labour_intensity, compet_code_id from q_demand_req where "
                                 "q_demand_id = ")
                  + key);
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_q_ovp; create temporary table tmp_q_ovp as select q_ovp_id, "
                                 "q_demand_id, cid, labour_intensity, hours, compet_code_id from q_demand_ovp where "
                                 "q_demand_id = ")
                  + key);
    LoadDisciplines2();
    // Cleared before the grid is loaded, so an earlier load is not taken for the current one.
    m_dis3Loaded = false;
    // The argument depends on the generation: 2 for standard "3", 1 for "3+" and "3++". For any
    // other generation the grid is emptied, so rows of a demand loaded before do not remain.
    if (StandardGeneration == 3)
        LoadDisciplines3(2);
    else if (StandardGeneration == 4 || StandardGeneration == 5)
        LoadDisciplines3(1);
    else
        GridDemandDis3->Clear();
    LoadPractices();
    LoadAttestations();
    FillCalendarLabels();
    LoadTSU();
    LoadOVP();
    LoadRequirements();
}

// Loads the calendar's processes and writes the target figures above the grid. The figures are
// taken from the texts of the main tab's labels, so FillStandardLabels has to run first for them
// to be current.
void TxpQualifDemandEditForm::FillCalendarLabels()
{
    // These three values are set before LoadProcesses is called; 364 is 7 times 52.
    ProcessGridEditFrame1->D = 7;
    ProcessGridEditFrame1->W = 52;
    ProcessGridEditFrame1->N = 364;
    ProcessGridEditFrame1->LoadProcesses(currentKey());
    Label3->setText(QStringLiteral("Количество недель по требованиям КТ:") + cxDBLabel3->text());
    // Kinds 0 and 4 have no figures from the standard, so the whole caption panel is hidden for
    // them.
    pnlCalendarLabels->setVisible(ProgramKind != 0 && ProgramKind != 4);
    if (ProgramKind == 1)
        Label2->setText(QStringLiteral("Количество часов по ФГОС: ") + cxDBLabel1->text());
    else if (ProgramKind == 2)
        Label2->setText(QStringLiteral("Количество З.Е. по ФГОС: ") + cxDBLabel1->text());
    else if (ProgramKind == 3)
        Label2->setText(QStringLiteral("Количество часов по ОПОП: ") + cxDBLabel2->text());
}

// Kind 0 leaves just the main tab. Any other kind shows the rest, except that kind 3 has neither
// the field training tab nor the combined-arms one. This is the coarse setting: LoadData then
// narrows the discipline tabs by generation, and SetAccess decides on the teaching kit's tab by
// UmkId.
void TxpQualifDemandEditForm::ShowProgramKindTabs(int Kind)
{
    for (QWidget *p : {cxTabSheetDis2, cxTabSheetDis3, cxTabSheetBudget, cxTabSheetCalendar, cxTabSheetPractice,
                       cxTabSheetAtt, cxTabSheetReq, cxTabSheetUMK, cxTabSheetFiles})
        setTabShown(p, Kind != 0);
    for (QWidget *p : {cxTabSheetTSU, cxTabSheetOVP})
        setTabShown(p, Kind != 0 && Kind != 3);
    labour_intensity_Column->Caption()->setText(Kind == 2 ? QStringLiteral("Всего З.Е.(час)") : QStringLiteral("Всего час"));
    GridDemandDis3->ApplyBands(0);
}

// --- labels ---------------------------------------------------------------------

void TxpQualifDemandEditForm::FillProfessionLabels()
{
    FillStandardLabels();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT specialization, shortname FROM militaryprofession WHERE mpid = %d"), {MilitaryProfessionId}));
    cxMilitarySpec->setText(q->IsEmpty() ? QString() : q->FieldByName(u"specialization")->AsString());
    cxMilitaryAbbr->setText(q->IsEmpty() ? QString() : q->FieldByName(u"shortname")->AsString());
    FillKTLabels();
}

// Reads the figures of the profession's standard in one query and shows those that suit the
// programme's kind. In the study time a missing part is NULL and concat leaves it out: 5 years and
// 6 months read "5 лет, 6 мес. ", 10 months alone "10 мес. ". Total hours are credit units times
// UnitHours, so 300 units at 36 make 10800. A direction lacking its index or its name is replaced
// by the programme's name.
void TxpQualifDemandEditForm::FillStandardLabels()
{
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT coalesce(td.training_index || ' ' || td.training_direct, ed.program_name) AS training_direct, "
            "po.classificationname, po.name, "
            "concat(ed.p_mastering_y || ' лет', CASE WHEN ed.p_mastering_y IS NOT NULL AND ed.p_mastering_m IS NOT NULL "
            "THEN ', ' END, ed.p_mastering_m || ' мес. ') AS study_time, "
            "concat(ed.p_mastering_y || ' лет', CASE WHEN ed.p_mastering_y IS NOT NULL AND ed.p_mastering_m IS NOT NULL "
            "THEN ', ' END, ed.p_mastering_m || ' мес. ', ed.p_mastering_w || ' нед. ') AS study_time_dpo, "
            "ed.kt_time, left(trim(ed.labour_intensity::text), 6) AS labour_intensity, "
            "left(trim(ed.total_ze::text), 6) AS total_ze, left(trim((ed.total_ze * %1:d)::text), 6) AS total_hrs, "
            "ed.time_of_development, ed.hours_total AS ht_dpo, ed.labour_intensity AS labour "
            "FROM militaryprofession mp JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id "
            "LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id "
            "LEFT JOIN pek_okso po ON po.code = ed.code WHERE mp.mpid = %0:d"),
        {MilitaryProfessionId, UnitHours}));
    // Shared by two cases: no standard found at all, and a kind for which the figures are not
    // shown.
    auto notGiven = [this] {
        cxDBLbStudyTime->setText(QStringLiteral("не задан во ФГОС"));
        for (QLabel *l : {cxDBLbFGOSVPO, cxDBLabel1, cxDBLabel2, cxDBLabel3})
            l->setText(QStringLiteral("не задано"));
    };
    if (q->IsEmpty()) {
        notGiven();
        cxDBLbTrDirect->clear();
        cxDBLbSpec->clear();
        cxDBLbName->clear();
        return;
    }
    auto text = [&q](const char16_t *Name) { return q->FieldByName(QStringView(Name))->AsString(); };
    {
        // The budget is compared with hours for kind 3 and with labour intensity for the other
        // kinds. A NULL is passed on as an invalid value, so that "not given" is not mistaken for
        // a target of 0.
        TField *total = q->FieldByName(ProgramKind == 3 ? u"ht_dpo" : u"labour");
        SetBudgetStandardValue(total->IsNull() ? QVariant() : total->AsVariant());
    }
    if (ProgramKind == 0 || ProgramKind == 4) {
        notGiven();
    } else if (ProgramKind == 1 || ProgramKind == 3) {
        cxDBLbStudyTime->setText(text(u"study_time_dpo"));
        cxDBLabel2->setText(text(u"ht_dpo"));
        // Filled although the label is hidden just below, because FillCalendarLabels takes the
        // number of weeks from its text.
        cxDBLabel3->setText(text(u"time_of_development"));
        for (QWidget *w : {static_cast<QWidget *>(lbFGOSVPO), static_cast<QWidget *>(cxDBLbFGOSVPO),
                           static_cast<QWidget *>(lbLabel1), static_cast<QWidget *>(cxDBLabel1),
                           static_cast<QWidget *>(lbLabel3), static_cast<QWidget *>(cxDBLabel3)})
            w->setVisible(false);
        lbFGOSVPO->setText(QStringLiteral("Поколение ФГОС"));
        lbLabel1->setText(QStringLiteral("Объем ОПОП"));
    } else {
        cxDBLbStudyTime->setText(text(u"study_time"));
        cxDBLbFGOSVPO->setText(text(u"labour_intensity"));
        cxDBLabel1->setText(text(u"labour_intensity"));
        // Listener category 3 shows the hours stored with the programme; the other categories show
        // the hours calculated from the credit units.
        cxDBLabel2->setText(ListenerCategory == 3 ? text(u"ht_dpo") : text(u"total_hrs"));
        cxDBLabel3->setText(text(u"time_of_development"));
        lbFGOSVPO->setText(QStringLiteral("Поколение ФГОС (З.Е.)"));
        lbLabel1->setText(QStringLiteral("Объем ОПОП (З.Е.)"));
    }
    // These three are filled for every kind, including those whose figures read "не задано".
    cxDBLbTrDirect->setText(text(u"training_direct"));
    cxDBLbSpec->setText(text(u"classificationname"));
    cxDBLbName->setText(text(u"name"));
}

// Shows the linked KT project and its template. The left join keeps a project without a template,
// and a project with no name is shown as "(без названия)" so that the link stays visible.
void TxpQualifDemandEditForm::FillKTLabels()
{
    const qint32 project = qint32(xp::varToInt64(fieldValue("kt_project_id")));
    if (!fieldValue("kt_project_id").isValid()) {
        cxMaket->clear();
        cxKT->clear();
        return;
    }
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT m.name AS maket, p.name FROM xp_kt_proekt p LEFT JOIN xp_kt_maket m ON m.id = "
                                  "p.kt_maket WHERE p.id = %d"),
                   {project}));
    cxMaket->setText(q->IsEmpty() ? QString() : q->FieldByName(u"maket")->AsString());
    const QString name = q->IsEmpty() ? QString() : q->FieldByName(u"name")->AsString();
    cxKT->setText(name.isEmpty() ? QStringLiteral("(без названия)") : name);
}

// --- the profession and its KT project -------------------------------------------

void TxpQualifDemandEditForm::sbMilitaryProfClick()
{
    QString result;
    if (!SelectValues(QStringLiteral("SELECT mp.mpid, mp.name::varchar(254) AS \"Военная специальность\", "
                                     "mp.shortname::varchar(254) AS \"Сокращение\", mp.specialization::varchar(254) AS "
                                     "\"Специализация\" FROM militaryprofession mp WHERE EXISTS (SELECT 1 FROM "
                                     "edu_direction ed WHERE ed.edu_direct_id = mp.edu_direct_id) AND mp.status = 2 "
                                     "ORDER BY mp.name, mp.shortname, mp.specialization"),
                      QStringLiteral("militaryprofession"), QStringLiteral("mpid"), this, QVariant(), result, QString(),
                      QStringLiteral("Военная специальность"), false, false, MilitaryProfessionId, QString(), QString(),
                      QString(), false, false))
        return;
    SetMilitaryProfession(result.toInt());
}

// Stores the profession and settles which KT project goes with it, counting only projects with
// status 1. With none the link is cleared, with exactly one it is taken without asking, and with
// several the user picks. Cancelling that choice clears the link, so the demand does not keep a
// project of the profession it had before.
void TxpQualifDemandEditForm::SetMilitaryProfession(qint32 Mpid)
{
    MilitaryProfessionId = Mpid;
    cxMilitaryProf->setText(
        xp::sqlText(xp::format(QStringLiteral("SELECT name FROM militaryprofession WHERE mpid = %d"), {Mpid})));
    setFieldValue("mpid", Mpid);
    bool taken = false;
    if (Mpid < 1) {
        setFieldValue("kt_project_id", QVariant());
    } else {
        const int count = xp::sqlInt(xp::format(QStringLiteral("SELECT count(*) FROM xp_kt_proekt kt JOIN militaryprofession "
                                                               "mp ON mp.mpid = kt.mpid WHERE kt.mpid = %d AND "
                                                               "kt.status = 1"),
                                                {Mpid}));
        if (count == 0) {
            setFieldValue("kt_project_id", QVariant());
        } else if (count == 1) {
            setFieldValue("kt_project_id", xp::sqlInt(xp::format(QStringLiteral("SELECT kt.id FROM xp_kt_proekt kt WHERE "
                                                                                 "kt.mpid = %d AND kt.status = 1"),
                                                                 {Mpid})));
            taken = true;
        } else {
            QString result;
            if (SelectValues(xp::format(QStringLiteral("SELECT kt.id, kt.num AS \"Номер\", kt.name AS "
                                                       "\"Квалификационные требования\", mp.name AS \"Военная "
                                                       "специальность\", mp.specialization AS \"Специализация\" FROM "
                                                       "xp_kt_proekt kt JOIN militaryprofession mp ON mp.mpid = kt.mpid "
                                                       "WHERE kt.mpid = %d AND kt.status = 1"),
                                        {Mpid}),
                             QStringLiteral("xp_kt_proekt"), QStringLiteral("id"), this, QVariant(), result, QString(),
                             QStringLiteral("Квалификационные требования"), false, false, 0, QString(), QString(),
                             QString(), false, false)
                && result.toInt() > 0) {
                setFieldValue("kt_project_id", result.toInt());
                taken = true;
            } else {
                setFieldValue("kt_project_id", QVariant());
            }
        }
    }
    if (taken)
        FillProfessionLabels();
    // The profession has been written whatever became of the project, so the form counts as
    // changed on every path.
    MarkModified();
}

// --- tabs, rights ----------------------------------------------------------------

void TxpQualifDemandEditForm::cxQualifDemandPageControlChanging(int OldIndex)
{
    if (OldIndex < 0 || OldIndex >= int(TabQuestionAnswered.size()) || TabQuestionAnswered[size_t(OldIndex)])
        return;
    if (cxQualifDemandPageControl->widget(OldIndex) != cxTabSheetBudget || !BudgetEdited || !BudgetHasTotal ||
        !BudgetTotalError)
        return;
    // Only a "yes" is remembered and silences the question for this tab. After a "no" it comes
    // back the next time the tab is left with the total still in error.
    TabQuestionAnswered[size_t(OldIndex)] = ConfirmYesNo(ApplyVocabulary(BudgetQuestionText()));
}

// Applies the table's read-only state to the form's own controls, after the base class has done
// its part. Buttons are hidden as well as disabled, while the editors stay visible so that their
// values can still be read.
void TxpQualifDemandEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    setTabShown(cxTabSheetUMK, UmkId > 0);
    const bool readOnly = Table->ReadOnly;
    for (TAdvGlowButton *b : {AddButton, EditButton, DeleteButton, BtSetDisGroup, ImportButton, AddButton3, EditButton3,
                              DeleteButton3, BtSetDisGroup3, ImportButton3, AddPracticeButton, EditPracticeButton,
                              DeletePracticeButton, CloneButton, AddAttButton, EditAttButton, DeleteAttButton,
                              TSU_add_AdvGlowButton, TSU_edit_AdvGlowButton, TSU_del_AdvGlowButton,
                              OVP_add_AdvGlowButton, OVP_edit_AdvGlowButton, OVP_del_AdvGlowButton, Req_add, Req_edit,
                              Req_delete, AddSummary, DeleteSummary, btnFromCurr, btnAddFile, btnDeleteFile,
                              ApplyButton}) {
        b->setVisible(!readOnly);
        b->setEnabled(!readOnly);
    }
    cxDBEdtDNum->setReadOnly(readOnly);
    cxDBEdtDNum->setEnabled(!readOnly);
    cbStatus->setEnabled(!readOnly);
    edtZE->setReadOnly(readOnly);
    edtZE->setEnabled(!readOnly);
    // Opened as a teaching kit's card the description follows the kit, not
    // the demand's own rights.
    const bool umkReadOnly = UmkDescriptionReadOnly >= 0 ? UmkDescriptionReadOnly == 1 : readOnly;
    edtUMK->setReadOnly(umkReadOnly);
    edtUMK->setEnabled(!umkReadOnly);
    cxDBDtEdtDDate->setEnabled(!readOnly);
    // Comes after the loop because the loop enables the buttons of the third-generation grid along
    // with all the others and would overwrite what is decided here.
    UpdateDis3Buttons();
}

// --- the teaching kit --------------------------------------------------------------

void TxpQualifDemandEditForm::LoadUmkDescription()
{
    edtUMK->setPlainText(xp::sqlText(xp::format(QStringLiteral("SELECT umk.desc_qualif FROM umk WHERE  umk.id=%d"), {UmkId})));
    setTabShown(cxTabSheetUMK, UmkId > 0);
}

// Writes the text straight to the kit's row, apart from the demand's own table. SqlStringLiteral
// makes the text a quoted literal, so quotes in the description do not break the statement.
void TxpQualifDemandEditForm::SaveUmkDescription()
{
    dataModule().ExecuteSQL(xp::format(QStringLiteral("UPDATE umk SET desc_qualif= %s WHERE   umk.id=%d "),
                                       {SqlStringLiteral(edtUMK->toPlainText()), UmkId}));
}

// --- the practice copy ----------------------------------------------------------------

void TxpQualifDemandEditForm::CloneButtonClick()
{
    TcxTreeListNode *node = GridDemandPractice->GetFocusedNode();
    if (!node)
        return;
    ClonePractice(qint32(xp::varToInt64(node->getValue(q_practice_id_Column->GetItemIndex()))));
}

// Duplicates a practice inside the working table and opens the copy in the row editor. The stored
// table q_demand_practice is not touched here.
void TxpQualifDemandEditForm::ClonePractice(qint32 PracticeKey)
{
    TxpDataModule &dm = dataModule();
    // New rows get negative keys, so they cannot collide with the positive ones from the database.
    // The next key is one below the lowest in use: with -3 present it is -4, and with no negative
    // key it is -1.
    const qint32 key = qMin(0, xp::sqlInt(QStringLiteral("SELECT min(q_practice_id) FROM tmp_q_pract WHERE q_practice_id < 0"))) - 1;
    // The copy lives only if the row form saves it.
    TxpTransaction tx(dm, {QStringLiteral("Start Transaction;"), QStringLiteral("Commit;"), QStringLiteral("Rollback;")});
    dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO tmp_q_pract(q_practice_id, q_demand_id, practice_type, cid, "
                                            "tlid, weeks_duration, study_place, laborcontent, hours)  SELECT %d, "
                                            "q_demand_id, practice_type, cid, tlid, weeks_duration, study_place, "
                                            "laborcontent, hours FROM tmp_q_pract WHERE q_practice_id=%d "),
                             {key, PracticeKey}));
    TxpEditFormRef form = CreateEditForm(QStringLiteral("tmp_q_pract"), QStringLiteral("q_practice_id"), this, QString(), key);
    // Leaves without a commit, so the row inserted above is not kept.
    if (!form)
        return;
    form->ShowModal();
    if (form->Accepted) {
        tx.Commit();
        // The grid is reloaded after the commit, and only for an accepted copy; otherwise the
        // working table holds what the grid already shows.
        LoadPractices();
    }
}


// Both remembers the choice and applies it at once. The stored value makes it last, because
// SetAccess sets the editor again and would otherwise fall back to the demand's rights.
void TxpQualifDemandEditForm::SetUmkDescriptionReadOnly(bool ReadOnly)
{
    UmkDescriptionReadOnly = ReadOnly ? 1 : 0;
    edtUMK->setReadOnly(ReadOnly);
    edtUMK->setEnabled(!ReadOnly);
}

// The description is not a field of the demand's table, so the text document's own modified flag
// is checked next to the form's.
bool TxpQualifDemandEditForm::UmkCardModified() const
{
    return Modified || edtUMK->document()->isModified();
}

// Only switches the page; whether the tab is visible is settled by SetAccess and
// LoadUmkDescription from UmkId.
void TxpQualifDemandEditForm::ShowUmkPage()
{
    cxQualifDemandPageControl->setCurrentWidget(cxTabSheetUMK);
}
