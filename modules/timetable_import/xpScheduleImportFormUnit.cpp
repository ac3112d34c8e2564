/*
 * Lets the user choose a timetable file and loads it into the database through a numbered layout
 * or a registered module. The constructor ties each built-in layout to its recogniser, parser,
 * staging table and post-processing; modules follow them in the same combo box. btnFileClick
 * checks the parameters, fills FFiles and enables the import button. btnImportClick then either
 * hands over to StartModuleRun or parses into FScript, creates the staging table and runs
 * PostProcess in a transaction. Both paths write their progress to Memo1.
 */
#include "xpScheduleImportFormUnit.h"

#include "AdvGlowButton.h"
#include "Exception.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "Variants.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "cxComboBox.h"
#include "cxlogger.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// An index of -1, meaning no layout is selected, belongs to none of the sets used here.
bool importLayoutIn(int L, std::initializer_list<int> Set)
{
    return std::find(Set.begin(), Set.end(), L) != Set.end();
}

// The window's memo as a module's log.
class TImportMemoLog : public TScheduleImportLog
{
public:
    explicit TImportMemoLog(TScheduleImportForm &Form) : m_form(Form) {}
    void Add(const QString &Line) override { m_form.Log(Line); }
    QStringList Lines() const override { return m_form.LogLines(); }

private:
    // Held by reference, so the log must not outlive the form; StartModuleRun keeps it as a local
    // variable.
    TScheduleImportForm &m_form;
};

// The place of a row in the table is the layout number, which is also its index in the combo box
// and the number tested in the handlers. A row inserted in the middle would shift those numbers,
// the recogniser list and the Layouts assignments against each other.
struct TImportLayoutRow
{
    // Read as UTF-8 because of the Cyrillic text.
    const char *Caption;
    // Pairs of description and pattern joined by "|"; btnFileClick has them converted to Qt name
    // filters.
    const char *Filter;
    // The table that ReportLoadedWeeks is given after a successful run.
    const char *Staging;
};

// Source kind and formats of each built-in layout, in list order.
const TImportLayoutRow kImportLayouts[TScheduleImportForm::BuiltinLayoutCount] = {
    {"Недельные столбцы с легендой дисциплин (xlsx, xls, xlsm)",
     "Excel Files(.xlsx)|*.xlsx|Excel Files(.xls)|*.xls|Excel Files(.xlsm)|*.xlsm", "HTML_Schedule"},
    {"Занятие в строке, несколько групп (xlsx, xls, ods)",
     "Excel Files(.xlsx)|*.xlsx|Excel Files(.xls)|*.xls|Excel Files(.ods)|*.ods", "tmp_schedule"},
    {"Пары по строкам, дни по датам (xlsx, xls, xlsm)",
     "Excel Files(.xlsx)|*.xlsx|Excel Files(.xls)|*.xls|Excel Files(.xlsm)|*.xlsm", "HTML_Schedule"},
    {"Выгрузка занятий через точку с запятой (csv)", "csv Files|*.csv", "tmp_schedule"},
    {"Месячные блоки с парами столбцов дней (xlsx)", "Excel Files(.xlsx)|*.xlsx", "tmp_schedule"},
    {"Группы рядом с таблицей обозначений (xls)", "Excel Files(.xls)|*.xls", "tmp_schedule"},
    {"Недельные столбцы, занятие в четырёх строках (xlsx)", "Excel Files(.xlsx)|*.xlsx", "tmp_schedule"},
    {"Дни по строкам, группы по столбцам (ods, xlsx, xls)",
     "Таблицы (*.ods, *.xlsx, *.xls)|*.ods;*.xlsx;*.xls|Эл. таблица (*.ods)|*.ods|Excel (*.xlsx)|*.xlsx|"
     "Excel 97-2003 (*.xls)|*.xls",
     "tmp_schedule"},
    {"Список занятий с постоянными столбцами (xlsx)", "Excel Files(.xlsx)|*.xlsx", "tmp_schedule"},
    {"Месячные блоки занятий (xlsx)", "Excel Files(.xlsx)|*.xlsx", "tmp_schedule"},
    {"Занятия по столбцам, лист одной группы (xlsx)", "Excel Files(.xlsx)|*.xlsx", "tmp_schedule"},
    {"Недельные столбцы, листы одной группы (xlsx, xls, ods)",
     "Excel Files(.xlsx)|*.xlsx|Excel Files(.xls)|*.xls|Excel Files(.ods)|*.ods", "tmp_schedule"},
    {"Список занятий по заголовку (xls, xlsx, ods)",
     "Excel Files(.xls)|*.xls|Excel Files(.xlsx)|*.xlsx|Excel Files(.ods)|*.ods", "tmp_schedule"},
    {"Месяц, пара столбцов на группу (xlsx, xls, ods)",
     "Excel Files(.xlsx)|*.xlsx|Excel Files(.xls)|*.xls|Excel Files(.ods)|*.ods", "tmp_schedule"},
    {"Список занятий одной группы (xlsx, xls, ods)",
     "Excel Files(.xlsx)|*.xlsx|Excel Files(.xls)|*.xls|Excel Files(.ods)|*.ods", "tmp_schedule"},
    {"Листы месяцев с разделами недель (xlsx, xls, ods)",
     "Excel Files(.xlsx,.xls)|*.xlsx;*.xls|Excel Files(.ods)|*.ods", "tmp_schedule"},
    {"Листы рот со столбцами взводов (xlsx, xls, ods)",
     "Excel Files(.xlsx)|*.xlsx|Excel Files(.xls)|*.xls|Excel Files(.ods)|*.ods", "tmp_schedule"},
    {"Группы по строкам, даты и пары по столбцам (ods, xlsx, xls)",
     "Таблицы (*.ods, *.xlsx, *.xls)|*.ods;*.xlsx;*.xls|Эл. таблица (*.ods)|*.ods|Excel (*.xlsx)|*.xlsx|"
     "Excel 97-2003 (*.xls)|*.xls",
     "tmp_schedule"},
};

// Wraps a checker that needs nothing from the window. A new one is made at each call, so nothing
// is carried over from an earlier file.
template <class T> std::function<std::unique_ptr<TFileCheck>(TScheduleImportForm &)> importRecogniser()
{
    return [](TScheduleImportForm &) { return std::make_unique<T>(); };
}

// The parent owns the combo box and deletes it. The list style permits only a choice from the
// items, no typed text.
TcxComboBox *importCombo(QWidget *Parent, const char *Name)
{
    auto *c = new TcxComboBox(Parent);
    c->setObjectName(QString::fromLatin1(Name));
    c->setStyle(TComboBoxStyle::csDropDownList);
    return c;
}

} // namespace

// The order matters: buildUi makes the controls, then Layouts is filled, and FinishCreate comes
// last because FormCreate reads both the controls and the captions.
TScheduleImportForm::TScheduleImportForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    // The position is the layout number, so this list has to keep the order of kImportLayouts.
    // Layouts 0 and 12 share one checker, and so do 1 and 4.
    const std::array<std::function<std::unique_ptr<TFileCheck>(TScheduleImportForm &)>, BuiltinLayoutCount> checks{
        importRecogniser<TXlsFileCheck>(),      importRecogniser<TLayout1And4FileCheck>(),
        importRecogniser<TLayout2FileCheck>(),  importRecogniser<TLayout3FileCheck>(),
        importRecogniser<TLayout1And4FileCheck>(),
        [](TScheduleImportForm &F) {
            // Layout 5 checks the file against the window's group names and group count. They are
            // read when the checker is made, at the file choice, and not here, where the combo box
            // is still empty.
            QStringList groups;
            for (int i = 0; i < F.ClassNameEdit->count(); ++i)
                groups << F.ClassNameEdit->itemText(i);
            return std::make_unique<TLayout5FileCheck>(F.spGroupCount->value(), groups);
        },
        importRecogniser<TLayout6FileCheck>(),  importRecogniser<TLayout7FileCheck>(),
        importRecogniser<TLayout8FileCheck>(),  importRecogniser<TLayout9FileCheck>(),
        importRecogniser<TLayout10FileCheck>(), importRecogniser<TLayout11FileCheck>(),
        importRecogniser<TXlsFileCheck>(),      importRecogniser<TLayout13FileCheck>(),
        importRecogniser<TLayout14FileCheck>(), importRecogniser<TLayout15FileCheck>(),
        importRecogniser<TLayout16FileCheck>(), importRecogniser<TLayout17FileCheck>()};
    // Gives each layout its texts and its recogniser, with functions that do nothing as a default,
    // so a call never meets an empty std::function.
    for (int L = 0; L < BuiltinLayoutCount; ++L) {
        TScheduleImportLayout &l = Layouts[size_t(L)];
        l.Caption = QString::fromUtf8(kImportLayouts[L].Caption);
        l.Filter = QString::fromUtf8(kImportLayouts[L].Filter);
        l.StagingTable = QString::fromLatin1(kImportLayouts[L].Staging);
        l.Recogniser = checks[size_t(L)];
        // Filled by the layout's own parser; until then nothing is parsed.
        l.Parse = [](TxpFindIndicatorForm *) { return false; };
        l.CreateStaging = [] {};
        l.PostProcess = [](TxpFindIndicatorForm *) { return false; };
    }
    // From here on the defaults are replaced layout by layout. The lambdas hold this, which is
    // sound because Layouts is a member of the same form.
    Layouts[0].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout0(B); };
    Layouts[0].CreateStaging = [this] { CreateStagingLayout0(); };
    Layouts[0].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout0(B); };
    Layouts[1].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout1(B); };
    Layouts[1].CreateStaging = [this] { CreateStagingLayout1(); };
    Layouts[1].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout1(B); };
    Layouts[2].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout2(B); };
    // Layout 2 shares the staging table of layout 0: both name HTML_Schedule in kImportLayouts.
    Layouts[2].CreateStaging = [this] { CreateStagingLayout0(); };
    Layouts[2].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout2(B); };
    Layouts[3].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout3(B); };
    Layouts[3].CreateStaging = [this] { CreateStagingLayout3(); };
    Layouts[3].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout3(B); };
    Layouts[4].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout4(B); };
    Layouts[4].CreateStaging = [this] { CreateStagingLayout4(); };
    Layouts[4].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout4(B); };
    Layouts[5].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout5(B); };
    Layouts[5].CreateStaging = [this] { CreateStagingLayout5(); };
    Layouts[5].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout5(B); };
    Layouts[6].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout6(B); };
    Layouts[6].CreateStaging = [this] { CreateStagingLayout6(); };
    Layouts[6].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout6(B); };
    Layouts[7].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout7(B); };
    Layouts[7].CreateStaging = [this] { CreateStagingLayout7(); };
    Layouts[7].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout7(B); };
    Layouts[8].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout8(B); };
    Layouts[8].CreateStaging = [this] { CreateStagingLayout8(); };
    Layouts[8].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout8(B); };
    Layouts[9].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout9(B); };
    Layouts[9].CreateStaging = [this] { CreateStagingLayout9(); };
    Layouts[9].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout9(B); };
    Layouts[10].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout10(B); };
    Layouts[10].CreateStaging = [this] { CreateStagingLayout10(); };
    Layouts[10].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout10(B); };
    Layouts[11].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout11(B); };
    Layouts[11].CreateStaging = [this] { CreateStagingLayout11(); };
    Layouts[11].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout11(B); };
    Layouts[12].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout12(B); };
    Layouts[12].CreateStaging = [this] { CreateStagingLayout12(); };
    Layouts[12].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout12(B); };
    Layouts[13].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout13(B); };
    Layouts[13].CreateStaging = [this] { CreateStagingLayout13(); };
    Layouts[13].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout13(B); };
    Layouts[14].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout14(B); };
    Layouts[14].CreateStaging = [this] { CreateStagingLayout14(); };
    Layouts[14].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout14(B); };
    Layouts[15].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout15(B); };
    Layouts[15].CreateStaging = [this] { CreateStagingLayout15(); };
    Layouts[15].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout15(B); };
    Layouts[16].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout16(B); };
    Layouts[16].CreateStaging = [this] { CreateStagingLayout16(); };
    Layouts[16].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout16(B); };
    Layouts[17].Parse = [this](TxpFindIndicatorForm *B) { return ParseLayout17(B); };
    Layouts[17].CreateStaging = [this] { CreateStagingLayout17(); };
    Layouts[17].PostProcess = [this](TxpFindIndicatorForm *B) { return PostProcessLayout17(B); };
    // The dialog, the script execution and the teacher query are reached through replaceable
    // callables; these are the defaults, which use the real dialog and database.
    RunOpenDialog = [](QFileDialog &Dialog) { return xp::runFileDialog(Dialog); };
    ScriptExecutor = [](const QString &Sql) { dataModule().ExecuteSQL(Sql); };
    TeacherLookup = [](const QString &Sql) { return xp::sqlInt(Sql); };
    FinishCreate();
}

TScheduleImportForm::~TScheduleImportForm() = default;

// Controls first, signal connections last, so setting the starting values here triggers no
// handler. The widgets belong to their Qt parents and need no delete.
void TScheduleImportForm::buildUi()
{
    setObjectName(QStringLiteral("xpScheduleImportForm"));
    setWindowTitle(QStringLiteral("Импорт расписания"));
    resize(900, 600);
    auto *root = new QVBoxLayout(ClientArea());
    Panel1 = new QWidget(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(Panel1);
    // The buddy may be null: the group count label is made before its spin box and gets the buddy
    // afterwards.
    const auto caption = [this](const QString &Text, QWidget *Buddy) {
        auto *l = new QLabel(Text, Panel1);
        l->setBuddy(Buddy);
        return l;
    };
    cxcbxSchoolYears = importCombo(Panel1, "cxcbxSchoolYears");
    TrimestrEdit = importCombo(Panel1, "TrimestrEdit");
    cxCbxFacult = importCombo(Panel1, "cxCbxFacult");
    cxCbxCath = importCombo(Panel1, "cxCbxCath");
    ClassNameEdit = importCombo(Panel1, "ClassNameEdit");
    cbFileTypeFormat = importCombo(Panel1, "cbFileTypeFormat");
    cbSheet = importCombo(Panel1, "cbSheet");
    grid->addWidget(caption(QStringLiteral("Учебный год"), cxcbxSchoolYears), 0, 0);
    grid->addWidget(cxcbxSchoolYears, 0, 1);
    grid->addWidget(caption(QStringLiteral("Семестр"), TrimestrEdit), 0, 2);
    grid->addWidget(TrimestrEdit, 0, 3);
    grid->addWidget(caption(QStringLiteral("Факультет"), cxCbxFacult), 1, 0);
    grid->addWidget(cxCbxFacult, 1, 1);
    grid->addWidget(caption(QStringLiteral("Кафедра"), cxCbxCath), 1, 2);
    grid->addWidget(cxCbxCath, 1, 3);
    grid->addWidget(caption(QStringLiteral("Группа"), ClassNameEdit), 2, 0);
    grid->addWidget(ClassNameEdit, 2, 1);
    lblGroupCount = caption(QStringLiteral("кол-во групп"), nullptr);
    lblGroupCount->setObjectName(QStringLiteral("lblGroupCount"));
    spGroupCount = new QSpinBox(Panel1);
    spGroupCount->setObjectName(QStringLiteral("spGroupCount"));
    spGroupCount->setAlignment(Qt::AlignRight);
    // Zero can be entered; btnFileClick refuses it for layout 5.
    spGroupCount->setRange(0, 999);
    spGroupCount->setValue(1);
    lblGroupCount->setBuddy(spGroupCount);
    grid->addWidget(lblGroupCount, 2, 2);
    grid->addWidget(spGroupCount, 2, 3);
    grid->addWidget(cbFileTypeFormat, 3, 0, 1, 4);
    lblSheet = caption(QStringLiteral("Лист"), cbSheet);
    lblSheet->setObjectName(QStringLiteral("lblSheet"));
    grid->addWidget(lblSheet, 4, 0);
    grid->addWidget(cbSheet, 4, 1);
    btnFile = new TAdvGlowButton(Panel1);
    btnFile->setObjectName(QStringLiteral("btnFile"));
    btnFile->setCaption(QStringLiteral("Файл"));
    // Keeps Enter from pressing the button by accident when the window acts as a dialog.
    btnFile->setAutoDefault(false);
    btnImport = new TAdvGlowButton(Panel1);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnImport->setCaption(QStringLiteral("Импорт"));
    btnImport->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnFile);
    buttons->addWidget(btnImport);
    buttons->addStretch(1);
    grid->addLayout(buttons, 5, 0, 1, 4);
    FileLabel = new QLabel(Panel1);
    FileLabel->setObjectName(QStringLiteral("FileLabel"));
    grid->addWidget(FileLabel, 6, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    CheckBox1 = new QCheckBox(QStringLiteral("Файл содержит даты предыдущего месяца"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setToolTip(QStringLiteral("Установить в случае, если, к примеру, в сентябре есть числа за август. \r\n"
                                         "Алгоритм пропустит все числа, пока не найдёт первое число следующего месяца."));
    // Stays hidden and out of the grid, yet btnFileClick still sets its state from the file check.
    CheckBox1->hide();
    root->addWidget(Panel1);
    Memo1 = new QPlainTextEdit(ClientArea());
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    root->addWidget(Memo1, 1);
    // These four appear only for the formats that need them; cbFileTypeFormatChange decides.
    lblSheet->hide();
    cbSheet->hide();
    lblGroupCount->hide();
    spGroupCount->hide();

    // Runs a button's handler inside Guard, which is given the handler's name as a label.
    const auto click = [this](TAdvGlowButton *B, const char *Label, void (TScheduleImportForm::*Handler)()) {
        connect(B, &QPushButton::clicked, this, [this, Label, Handler] { Guard(QString::fromLatin1(Label), [this, Handler] { (this->*Handler)(); }); });
    };
    click(btnFile, "btnFileClick", &TScheduleImportForm::btnFileClick);
    click(btnImport, "btnImportClick", &TScheduleImportForm::btnImportClick);
    // As for the buttons, but a change is ignored while m_filling is set. Otherwise filling the
    // combo boxes in FormShow would start dependent refills before the other boxes are ready.
    const auto change = [this](TcxComboBox *B, const char *Label, void (TScheduleImportForm::*Handler)()) {
        connect(B, &QComboBox::currentIndexChanged, this, [this, Label, Handler] {
            if (!m_filling)
                Guard(QString::fromLatin1(Label), [this, Handler] { (this->*Handler)(); });
        });
    };
    // Term, group and sheet have no handler, as nothing else in the window depends on them; their
    // values are read when a file is chosen or imported.
    change(cxcbxSchoolYears, "cxcbxSchoolYearsChange", &TScheduleImportForm::cxcbxSchoolYearsChange);
    change(cxCbxFacult, "cxCbxFacultChange", &TScheduleImportForm::cxCbxFacultChange);
    change(cxCbxCath, "cxCbxCathChange", &TScheduleImportForm::cxCbxCathChange);
    change(cbFileTypeFormat, "cbFileTypeFormatChange", &TScheduleImportForm::cbFileTypeFormatChange);
}

// Turns a combo box index into a module entry. If there are 18 built-in layouts, index 18 is entry
// 0, while 17 and -1 give null. Null therefore tells the handlers to take the built-in path.
const TModuleConfig *TScheduleImportForm::ModuleEntry(int Index) const
{
    const int i = Index - BuiltinLayoutCount;
    return i >= 0 && size_t(i) < ModuleEntries.size() ? ModuleEntries[size_t(i)] : nullptr;
}

void TScheduleImportForm::FormCreate()
{
    TxpForm::FormCreate();
    // Adding the first item would change the current index and start cbFileTypeFormatChange too
    // early; FormShow calls it once the groups are there.
    const QSignalBlocker quiet(cbFileTypeFormat);
    cbFileTypeFormat->clear();
    for (const TScheduleImportLayout &l : Layouts)
        cbFileTypeFormat->addItem(l.Caption);
    QStringList names;
    ModuleEntries.clear();
    // Names and entries come in the same order, and the names go in right after the built-in
    // captions. ModuleEntry depends on this when it subtracts BuiltinLayoutCount.
    TScheduleImportModules::Instance().FillNames(names, ModuleEntries);
    cbFileTypeFormat->addItems(names);
    cbFileTypeFormat->setCurrentIndex(0);
}

// Each showing starts without files, so the import button is off until a new choice. The order
// follows the dependencies: terms need the year, cathedras the faculty, and groups come after
// them.
void TScheduleImportForm::FormShow()
{
    FFiles.clear();
    // Keeps the change handlers quiet while the year and faculty boxes are filled; the dependent
    // lists are then filled once, below.
    m_filling = true;
    FillSchoolYearCombo(cxcbxSchoolYears, false);
    FillDivisionsComboBox(cxCbxFacult, QStringLiteral("faculty"), QStringLiteral("faculty"), QString(), 0, true,
                          xpApp().ShowHidenDivisions);
    m_filling = false;
    btnImport->setEnabled(false);
    FillTerms();
    FillCathedras();
    FillGroups();
    // Called by hand because FormCreate selected the format with signals blocked. It has to follow
    // FillGroups, since it may move the group choice to the first item.
    cbFileTypeFormatChange();
    TxpForm::FormShow();
}

int TScheduleImportForm::SchoolYearKey() const
{
    return int(GetSelectedKey(cxcbxSchoolYears, 0));
}

int TScheduleImportForm::TermKey() const
{
    return int(GetSelectedKey(TrimestrEdit, 0));
}

int TScheduleImportForm::FacultyKey() const
{
    return int(GetSelectedKey(cxCbxFacult, 0));
}

int TScheduleImportForm::CathedraKey() const
{
    return int(GetSelectedKey(cxCbxCath, 0));
}

// The handlers read 0 as "no group chosen".
int TScheduleImportForm::GroupKey() const
{
    return int(GetSelectedKey(ClassNameEdit, 0));
}

void TScheduleImportForm::Log(const QString &Line)
{
    Memo1->appendPlainText(Line);
}

// An empty memo gives an empty list, whereas splitting an empty text would give one empty line.
QStringList TScheduleImportForm::LogLines() const
{
    const QString text = Memo1->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Refills the terms before the groups, so that the groups are listed for the new year and its
// terms.
void TScheduleImportForm::cxcbxSchoolYearsChange()
{
    FillTerms();
    FillGroups();
}

// The cathedras come first because the old cathedra may not belong to the new faculty.
void TScheduleImportForm::cxCbxFacultChange()
{
    FillCathedras();
    FillGroups();
}

void TScheduleImportForm::cxCbxCathChange()
{
    FillGroups();
}

// Fits the controls to the format: which layouts let the user pick a group, which show the group
// count and which need a sheet. It copes with index -1 when nothing is selected.
void TScheduleImportForm::cbFileTypeFormatChange()
{
    const int L = cbFileTypeFormat->currentIndex();
    // Goes back to the first entry so that a group picked for another layout is not carried along;
    // btnImportClick would otherwise look up FQDemandId for it.
    if (importLayoutIn(L, {1, 3, 12, 17}) && ClassNameEdit->count() > 0)
        ClassNameEdit->setCurrentIndex(0);
    ClassNameEdit->setEnabled(!importLayoutIn(L, {1, 3, 7, 12, 17}));
    lblGroupCount->setVisible(L == 5 || L == 7);
    spGroupCount->setVisible(L == 5 || L == 7);
    const TModuleConfig *entry = L >= 0 ? ModuleEntry(L) : nullptr;
    // The sheet choice exists for this one module, recognised by its class name. The list is
    // emptied for other formats, so sheet names of an earlier workbook do not linger.
    const bool sheet = entry && entry->ModuleClass->ClassName() == u"TTLEMOImport";
    lblSheet->setVisible(sheet);
    cbSheet->setVisible(sheet);
    if (!sheet)
        cbSheet->clear();
}

// Modules and built-in layouts part ways at ModuleEntry. A module may ask for several files and
// can refuse one; a built-in layout asks for one file and only previews it.
void TScheduleImportForm::btnFileClick()
{
    // Cleared before anything can fail, so a cancelled dialog or a refused parameter leaves the
    // import button off.
    FFiles.clear();
    btnImport->setEnabled(false);
    const int L = cbFileTypeFormat->currentIndex();
    if (L == -1)
        return;
    // Callers take an empty result as a cancelled dialog.
    const auto openDialog = [this](const QString &Filter, const QString &Title) {
        QFileDialog dialog(this, Title);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setNameFilters(xp::filterToNameFilters(Filter));
        return RunOpenDialog(dialog);
    };
    if (const TModuleConfig *entry = ModuleEntry(L)) {
        const TScheduleImportModuleClass &kind = *entry->ModuleClass;
        QString message;
        // Parameters are checked before the first dialog, so the user does not pick files for
        // nothing.
        if (!kind.CheckParams(SchoolYearKey(), TermKey(), FacultyKey(), CathedraKey(), GroupKey(), message)) {
            program_messages::Warning(message);
            return;
        }
        for (int i = 0; i < kind.FileCount(); ++i) {
            QString title;
            const QString filter = kind.FileFilter(i, title);
            const QString file = openDialog(filter, title);
            // Cancelling any of the dialogs ends the choice; files already taken stay in FFiles,
            // but the button remains off.
            if (file.isEmpty())
                return;
            if (!kind.CheckFile(i, file, message)) {
                program_messages::Warning(message);
                return;
            }
            Log(file);
            FFiles << file;
        }
        if (kind.ClassName() == u"TTLEMOImport") {
            cbSheet->clear();
            // The names come from the first file, the same one TTLEMOImport::ReadFile opens.
            cbSheet->addItems(xp::readSheetNames(FFiles.value(0)));
            if (cbSheet->count() == 0) {
                program_messages::Warning(QStringLiteral("В файле не найдено ни одного листа."));
                btnImport->setEnabled(false);
                return;
            }
            cbSheet->setCurrentIndex(0);
        }
        Log(QStringLiteral("Файл готов к импорту."));
        btnImport->setEnabled(true);
        return;
    }
    Memo1->clear();
    // These layouts write to the chosen group, so the file choice is refused without one.
    if (importLayoutIn(L, {0, 2, 4, 6, 10, 11, 14}) && GroupKey() == 0) {
        program_messages::Warning(QStringLiteral("Выберите группу"));
        return;
    }
    // Back to the first entry, since these two layouts do not work for a single chosen group.
    if ((L == 1 || L == 3) && GroupKey() > 0)
        ClassNameEdit->setCurrentIndex(0);
    if (L == 5 && spGroupCount->value() == 0) {
        program_messages::Warning(QStringLiteral("Укажите кол-во групп"));
        return;
    }
    FFileCount = 1;
    const QStringList titles{QStringLiteral("Укажите файл расписания")};
    const TScheduleImportLayout &layout = Layouts[size_t(L)];
    // Made after the checks above and from the current window values, which matters for layout 5
    // with its group names and count.
    std::unique_ptr<TFileCheck> check = layout.Recogniser(*this);
    for (int i = 0; i < FFileCount; ++i) {
        const QString file = openDialog(layout.Filter, titles.value(i));
        if (file.isEmpty()) {
            btnImport->setEnabled(false);
            continue;
        }
        setWindowTitle(QStringLiteral("Импорт расписания ") + file);
        FFiles << file;
        FileLabel->setText(file);
        Log(QStringLiteral("Предварительная проверка файла."));
        std::unique_ptr<TCheckResult> result = check->Check(file);
        // The check only informs: its messages are logged, but whatever they say the import
        // becomes available.
        btnImport->setEnabled(true);
        // Ticked when the file does not start on the first of the month, the case the box's
        // caption describes.
        CheckBox1->setChecked(!result->StartsOnFirst);
        for (const QString &m : result->Messages)
            Log(m);
        Log(QStringLiteral("Файл готов к импорту."));
    }
}

// Runs a module from start to end inside one transaction. The module gets the window's choices as
// they stand at this moment, not those of the file choice.
void TScheduleImportForm::StartModuleRun(const TModuleConfig &Entry, TxpFindIndicatorForm &Busy)
{
    // Declared before the module, which receives its address, so it is destroyed after the module.
    TImportMemoLog log(*this);
    TScheduleImportParams params{SchoolYearKey(), TermKey(), FacultyKey(), CathedraKey(), GroupKey(), &log, FFiles};
    std::unique_ptr<TScheduleImportModule> module = Entry.ModuleClass->Create(params);
    if (Entry.ModuleClass->ClassName() == u"TTLEMOImport") {
        if (cbSheet->currentIndex() < 0) {
            program_messages::Warning(QStringLiteral("Выберите лист для импорта."));
            return;
        }
        // Set after creation, because the sheet is not part of the parameters; ReadFile looks the
        // sheet up by this name.
        module->SheetName = cbSheet->currentText();
    }
    // The protection deletes existing lessons before the load runs: both go
    // or neither. A failure rolls back and travels on to the handler.
    TxpTransaction transaction(dataModule());
    // Both tables must exist in the script before ReadFile, whose lines insert into them.
    module->CreateStagingTable();
    module->CreateErrorsTable();
    // Process starts only if ReadFile succeeded. If either returns false, Commit is not reached
    // and the changes are undone as the transaction goes out of scope.
    const bool ok = module->ReadFile(&Busy) && module->Process(&Busy);
    if (ok)
        transaction.Commit();
    Log(ok ? QStringLiteral("Импорт завершен.") : QStringLiteral("Импорт прерван."));
}

// Built-in layouts pass through parsing, staging, an optional first script run with a week check,
// and PostProcess. An early return before the transaction leaves the lessons in place.
void TScheduleImportForm::btnImportClick()
{
    const int L = cbFileTypeFormat->currentIndex();
    if (L == -1 || FFiles.isEmpty())
        return;
    // The parser appends its lines, so those of an earlier run have to go.
    FScript.clear();
    auto busy = std::make_unique<TxpFindIndicatorForm>(this);
    // Four steps in total: one after the staging table is made and three after the commit.
    busy->SetMax(4);
    busy->show();
    // Its destructor runs on every way out, early returns and exceptions included. For layout 0
    // the button goes off after any run, so a new file choice is needed before the next.
    struct TAfterRun
    {
        TScheduleImportForm *Form;
        int L;
        ~TAfterRun()
        {
            if (L == 0)
                Form->btnImport->setEnabled(false);
        }
    } after{this, L};
    // Modules create their own tables and transaction, so nothing below applies to them.
    if (const TModuleConfig *entry = ModuleEntry(L)) {
        StartModuleRun(*entry, *busy);
        return;
    }
    busy->SetTitle(QStringLiteral("Загрузка файла"));
    // A layout that writes the chosen group's lessons needs a group at the
    // run too: it may have been set back to "Все" after the file choice.
    if (importLayoutIn(L, {4, 6, 10, 11, 14}) && GroupKey() == 0) {
        program_messages::Warning(QStringLiteral("Выберите группу"));
        return;
    }
    // Stays 0 when the first entry is selected. Otherwise it is the smallest q_demand_id that fits
    // the group's military profession and school year, or 0 if the query finds none.
    FQDemandId = 0;
    if (ClassNameEdit->currentIndex() >= 1)
        FQDemandId = xp::sqlInt(xp::format(
                QStringLiteral("select coalesce( (select min(q.q_demand_id) from qualif_demands q  join curriculum clm on "
                               "q.q_demand_id=clm.q_demand_id   join groupname g on g.f_militaryprofession=q.mpid   join "
                               "studyyears2curriculum s2c on s2c.idcurriculum=clm.idcurriculum and s2c.syid=g.syid where "
                               "g.gid=%0:d /*and q.d_date is not null*/),0)"),
                {GroupKey()}));
    const TScheduleImportLayout &layout = Layouts[size_t(L)];
    // Parsing comes before the tables exist, so a parser can only queue its inserts in FScript.
    const bool parsed = layout.Parse(busy.get());
    CreateImportErrorsTable();
    // Reset right before CreateStaging, whose refusal is read from it just below; a refusal in an
    // earlier run must not stop this one.
    FStagingRefused = false;
    layout.CreateStaging();
    busy->StepBy(1);
    if (!parsed || FStagingRefused)
        return;
    if (L == 1 || (L >= 3 && L <= 11)) {
        // The parser's lines fill only the staging table: they run before the
        // check reads it.
        RunImportScript(busy.get(), false);
        // These lines have already run; left in place, they could be run again and stage the
        // lessons twice.
        FScript.clear();
        if (!CheckSingleWeekPerVariant())
            return;
    }
    busy->SetTitle(QStringLiteral("Обновление БД"));
    Log(QStringLiteral("Ожидание ответа от базы данных."));
    TxpDataModule &dm = dataModule();
    try {
        // If PostProcess throws, the transaction is left without Commit and its changes are rolled
        // back.
        TxpTransaction transaction(dm);
        m_inTransaction = true;
        // Lowers the flag also when an exception leaves the block. Being declared after the
        // transaction, it is destroyed first, so the flag is already down when the rollback takes
        // place.
        const struct TLeave
        {
            bool &Flag;
            ~TLeave() { Flag = false; }
        } leave{m_inTransaction};
        const bool ok = layout.PostProcess(busy.get());
        transaction.Commit();
        m_inTransaction = false;
        busy->StepBy(3);
        if (ok) {
            // Reads the layout's own table: HTML_Schedule for layouts 0 and 2, tmp_schedule for
            // the others.
            ReportLoadedWeeks(layout.StagingTable);
            ListImportErrors();
            Log(QStringLiteral("Импорт завершен."));
        } else {
            // The lessons named so far in this run are shown also when it stops.
            ListImportErrors();
            Log(QStringLiteral("Импорт прерван."));
        }
    } catch (const std::exception &e) {
        // The exception ends here and does not reach Guard; the log keeps its details and the user
        // sees that the import stopped. Exceptions thrown before the try block do travel on to
        // Guard.
        TLogSystem::GetLogger(QStringLiteral("error"))->LogException(this, e, QStringLiteral("TScheduleImportForm.btnImportClick"));
        Log(QStringLiteral("Импорт прерван."));
    }
}
