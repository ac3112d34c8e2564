/*
 * Builds and runs a form showing a class journal: learners as rows, lessons and totals as columns,
 * with lesson facts and a monitoring page beside them. The filters refill one another from period
 * and faculty down to group and discipline, and a change of discipline empties the grid. Loading
 * calls a database routine that fills the journal table; later queries read that table to make the
 * columns first and then the rows, which depend on them. Rows and lesson columns point to heap
 * records through their Data fields, so records and pointers must be cleared together.
 */
#include "xpqdmJournalFormUnit.h"
#include "xpRecordFormControls.h"

#include "GradeList.h"

#include "AdvGlowButton.h"
#include "BufDataset.h"
#include "Clock.h"
#include "Field.h"
#include "Format.h"
#include "FormatSettings.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "JournalDisplay.h"
#include "JournalRangeLocks.h"
#include "PEC.h"
#include "Registry.h"
#include "TImageList.h"
#include "Variants.h"
#include "DateFormat.h"
#include "cxComboBox.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "genmessagesunit.h"
#include "messagesGUIunit.h"
#include "personnel/xpSmalInfoFormUnit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpComponent.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kJournalSection = QStringLiteral("Журнал учета учебных занятий");
const QString kJournalAdminObject = QStringLiteral("Журнал учета учебных занятий. Администратор");
const QString kJournalCaption = QStringLiteral("Журнал учета учебных занятий");

// Gives 0 when no user record exists, so the statement builders can put the number straight into
// their SQL without testing for a missing user.
qint32 journalUser()
{
    TxpUserInfo *u = xpApp().GetUserInfo();
    return u ? u->Mid : 0;
}

QString journalString(const QString &sql)
{
    QString s;
    dataModule().GetStringFromSQL(s, sql);
    return s;
}

// A result that does not convert to an integer, such as null from an empty select, yields def.
// Callers that ask for a term number pass -1, because 0 is a valid number there and means the
// first term.
int journalInt(const QString &sql, int def = 0)
{
    return VarToIntDef(xp::sqlValue(sql), def);
}

// A combo box refilled from a query without firing its change handlers.
void journalFillSilently(TcxComboBox *combo, const QString &sql, bool withAll)
{
    // The handlers stay off while the list is replaced, and the scope guard turns them on again
    // even if the query throws; without it the combo would stay mute for the rest of the form's
    // life. Callers pick the row themselves afterwards, and that selection is what starts the next
    // step of the cascade.
    combo->SetEventsLocked(true, false);
    const auto unlock = qScopeGuard([combo] { combo->SetEventsLocked(false, false); });
    dataModule().FillComboFromSQL(combo, sql, withAll, false);
}

// Selects the index; when it is selected already (a refill that was
// skipped), the change handler runs all the same.
void journalSelect(TcxComboBox *combo, int index, const std::function<void()> &handler)
{
    if (combo->currentIndex() == index) {
        if (handler)
            handler();
        return;
    }
    combo->setCurrentIndex(index);
}

// Looks a key up in the user data of the items and returns the first match, or -1. Passing -1 on
// to setCurrentIndex clears the selection, which several callers rely on when the wanted key is
// not in the list. An item without user data reads as key 0, so a search for 0 can land on it.
int journalIndexOfKey(const QComboBox *combo, qint64 key)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i, Qt::UserRole).toLongLong() == key)
            return i;
    return -1;
}

QLabel *journalLabel(QWidget *parent, QGridLayout *grid, int row, int col, const char *name, const QString &text)
{
    QLabel *l = xp::record_form::Label(parent, name, text);
    grid->addWidget(l, row, col);
    return l;
}

// The filters are choice lists: typed text would be shown and ignored.
TcxComboBox *journalCombo(QWidget *parent, QGridLayout *grid, int row, int col, const char *name)
{
    TcxComboBox *c = xp::record_form::FixedListCombo(parent, name);
    grid->addWidget(c, row, col);
    return c;
}

QCheckBox *journalCheck(QWidget *parent, QGridLayout *grid, int row, int col, const char *name, const QString &text)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    grid->addWidget(c, row, col);
    return c;
}

TAdvGlowButton *journalButton(QWidget *parent, QHBoxLayout *row, const char *name, const QString &text)
{
    auto *b = new TAdvGlowButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCaption(text);
    row->addWidget(b);
    return b;
}

TcxTreeListColumn *journalColumn(TxpTreeList *grid, TcxTreeListBand *band, const char *name, const QString &caption,
                                 const char *valueType = "String")
{
    TcxTreeListColumn *c = grid->CreateColumn(band);
    c->setName(QString::fromLatin1(name));
    c->Caption()->setText(caption);
    c->DataBinding()->setValueType(QString::fromLatin1(valueType));
    return c;
}

TcxStyle *journalStyle(TcxStyleRepository *repo, const char *name, TColor color, TColor text, TcxStyleValues values)
{
    TcxStyle *s = repo->Styles().Add();
    s->setName(QString::fromLatin1(name));
    s->setColor(color);
    s->setTextColor(text);
    s->setAssignedValues(values);
    return s;
}

// TColor keeps blue in the high byte and red in the low one, the reverse of the usual web order.
// So 0x00FFFF is red FF plus green FF, which is yellow, and 0xF0CAA6 is blue F0, green CA, red A6.
// A colour copied from an RGB source must have its outer bytes swapped.
constexpr TColor journalBlack = 0x000000;
constexpr TColor journalWhite = 0xFFFFFF;
constexpr TColor journalYellow = 0x00FFFF;
constexpr TColor journalLime = 0x00FF00;
constexpr TColor journalMedGray = 0xA4A0A0;
constexpr TColor journalSkyBlue = 0xF0CAA6;

const char *const kRomans[] = {"I", "II", "III", "IV"};

} // namespace

QString JournalLocalSettingsKey()
{
    // The doubled backslash before the last segment is the key as written.
    return QStringLiteral("\\Software\\xpLumera\\\\LocalSettings\\");
}

// --- records ---------------------------------------------------------------------------

bool TqdmJournalNodeInfo::HasTransferDate() const
{
    // The year limit separates real dates from the filler that AddServiceRows stores: its 1
    // January 1913 is a valid QDate but falls below 1914. The key test also rules out the summary
    // rows, whose keys are negative.
    return Key >= 1 && TransferDate.isValid() && TransferDate.year() >= 1914;
}

TqdmJournalCellInfo *TqdmJournalNodeInfo::GetCell(int Index)
{
    // The index here is a cell index, which is the column's item index minus one; GetCellInfo does
    // that subtraction. Column 0 therefore asks for cell -1 and gets a null pointer, so callers
    // must test the result.
    if (Index < 0 || Index >= int(m_cells.size()))
        return nullptr;
    // The pointer leads into the vector's own storage. A later SetCellCount may move that storage,
    // so the pointer must not be kept across a resize.
    return &m_cells[size_t(Index)];
}

void TqdmJournalNodeInfo::SetCellCount(int Count)
{
    // A negative count is treated as zero. Rows are sized with the grid's column count at the
    // moment they are made, so the lesson columns have to exist before the rows do; a column added
    // later would have no cell in the rows already there.
    m_cells.resize(size_t(std::max(Count, 0)));
}

// --- the form --------------------------------------------------------------------------

static void journalInitResources()
{
    // The pictures live in this static library's resources.
    static const bool done = [] {
        // Qt requires this macro to be used outside a namespace, which is why the function is a
        // plain static one and not part of the unnamed namespace above. The static local makes the
        // registration run once, however many forms are opened.
        Q_INIT_RESOURCE(journal);
        return true;
    }();
    (void)done;
}

TxpqdmJournalForm::TxpqdmJournalForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    journalInitResources();
    // The widgets come first because FormCreate already uses some of them, among them
    // PageControl1, cbOnlyTeacherLessons and lblTeachers. Creation is deferred in the base
    // constructor and completed by FinishCreate for that reason.
    buildUi();
    FinishCreate();
}

TxpqdmJournalForm::~TxpqdmJournalForm()
{
    FormDestroy();
}

void TxpqdmJournalForm::FormDestroy()
{
    // Records are deleted while the nodes that point to them still exist, and the pointers are
    // nulled, so clearing the grid afterwards finds nothing left to free. FormClose may have done
    // the same already; a second pass only deletes null pointers.
    FreeGridNodeData();
    FreeRightPartNodeData();
    Grid->Clear();
    // Rows the grid frees later (with itself) have no record left to free.
    Grid->setOnDeletion(nullptr);
    // Runs after the rows are gone and before the widgets are destroyed. It zeroes the Data of the
    // lesson columns and then drops the records those columns pointed to, so no column is left
    // with a dangling pointer.
    RemoveLessonColumns();
    FBandHints.clear();
    FMarkedCells.clear();
    FAbsenceSigns.clear();
    FGradeList.reset();
    FPopupNode = nullptr;
    FRejectedNode = nullptr;
    // Both registrations of the range locks go with them.
    FLocks.reset();
}

void TxpqdmJournalForm::buildUi()
{
    setObjectName(QStringLiteral("xpqdmJournalForm"));
    setWindowTitle(QStringLiteral("Журнал занятий"));
    // Closing the form also deletes it, so code that opened it must not use its pointer after the
    // close. State that has to outlive the window is written to the registry in FormClose.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(2, 2, 2, 2);

    Panel3 = new QWidget(ClientArea());
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *f = new QGridLayout(Panel3);
    journalLabel(Panel3, f, 0, 0, "lFacult", QStringLiteral("Факультет"));
    cxCbxFacult = journalCombo(Panel3, f, 0, 1, "cxCbxFacult");
    journalLabel(Panel3, f, 0, 2, "lCath", QStringLiteral("Кафедра"));
    cxCbxCath = journalCombo(Panel3, f, 0, 3, "cxCbxCath");
    JournalRadioButton1 = new QRadioButton(QStringLiteral("На дату"), Panel3);
    JournalRadioButton1->setObjectName(QStringLiteral("JournalRadioButton1"));
    f->addWidget(JournalRadioButton1, 1, 0);
    BegDateEdit = new TcxDateEdit(Panel3);
    BegDateEdit->setObjectName(QStringLiteral("BegDateEdit"));
    f->addWidget(BegDateEdit, 1, 1);
    JournalRadioButton2 = new QRadioButton(QStringLiteral("Уч. период"), Panel3);
    JournalRadioButton2->setObjectName(QStringLiteral("JournalRadioButton2"));
    // The study period is the starting mode. FormShow looks at the two radio buttons to choose
    // between InitTermMode and an immediate load, so this default also means that an ordinary
    // opening fills the filters and waits for the user to refresh.
    JournalRadioButton2->setChecked(true);
    f->addWidget(JournalRadioButton2, 1, 2);
    auto *period = new QHBoxLayout;
    f->addLayout(period, 1, 3);
    YearEdit = xp::record_form::FixedListCombo(Panel3, "YearEdit");
    period->addWidget(YearEdit);
    TrimestrEdit = xp::record_form::FixedListCombo(Panel3, "TrimestrEdit");
    period->addWidget(TrimestrEdit, 1);
    MonthEdit = xp::record_form::FixedListCombo(Panel3, "MonthEdit");
    period->addWidget(MonthEdit);
    journalLabel(Panel3, f, 2, 0, "lGroup", QStringLiteral("Группа"));
    ClassNameEdit = journalCombo(Panel3, f, 2, 1, "ClassNameEdit");
    journalLabel(Panel3, f, 2, 2, "lCourse", QStringLiteral("Дисциплина"));
    PredmetEdit = journalCombo(Panel3, f, 2, 3, "PredmetEdit");
    // The subgroup and process-type controls are placed by coordinates.
    auto *placed = new QWidget(Panel3);
    placed->setObjectName(QStringLiteral("pnlProcessType"));
    placed->setMinimumHeight(26);
    f->addWidget(placed, 3, 0, 1, 4);
    lSubGroup = new QLabel(QStringLiteral("Подгруппа"), placed);
    lSubGroup->setObjectName(QStringLiteral("lSubGroup"));
    lSubGroup->setGeometry(8, 3, 70, 20);
    lSubGroup->setVisible(false);
    cbSubGroup = xp::record_form::FixedListCombo(placed, "cbSubGroup");
    cbSubGroup->setGeometry(80, 1, 150, 22);
    cbSubGroup->setVisible(false);
    lProcessType = new QLabel(QStringLiteral("Тип учебного процесса"), placed);
    lProcessType->setObjectName(QStringLiteral("lProcessType"));
    // Shares its place with lSubGroup, which is hidden at this point. When subgroups appear,
    // PredmetEditPropertiesChange moves this label and its combo to the right, and HideSubGroup
    // moves them back. The right edge stays put: 180 + 429 = 609 here, and 412 + 197 = 609 in the
    // shifted layout.
    lProcessType->setGeometry(8, 3, 170, 20);
    ProcessTypeEdit = xp::record_form::FixedListCombo(placed, "ProcessTypeEdit");
    ProcessTypeEdit->setGeometry(180, 1, 429, 22);
    auto *flags = new QHBoxLayout;
    f->addLayout(flags, 4, 0, 1, 4);
    auto *flagGrid = new QGridLayout;
    flags->addLayout(flagGrid);
    cbOnlyTeacherLessons = journalCheck(Panel3, flagGrid, 0, 0, "cbOnlyTeacherLessons", QStringLiteral("Cвои занятия"));
    IsControlEdit = journalCheck(Panel3, flagGrid, 0, 1, "IsControlEdit", QStringLiteral("Рубежный контроль"));
    fltSecret = journalCheck(Panel3, flagGrid, 0, 2, "fltSecret", QStringLiteral("С грифом секретности"));
    fltOpen = journalCheck(Panel3, flagGrid, 0, 3, "fltOpen", QStringLiteral("Открытое занятие"));
    cbCheckThemPlan = journalCheck(Panel3, flagGrid, 0, 4, "cbCheckThemPlan",
                                   QStringLiteral("Контроль связки с тематическим планом"));
    journalLabel(Panel3, flagGrid, 0, 5, "lFontSize", QStringLiteral("Размер шрифта"));
    cbFontChange = journalCombo(Panel3, flagGrid, 0, 6, "cbFontChange");
    // The size is stored as a qint64 key as well as text, since FormShow finds the saved size
    // through journalIndexOfKey. A size that is not in this list leaves the combo without a
    // selection, although ApplyFontSize still receives it.
    for (int size : {8, 10, 12})
        cbFontChange->addItem(QString::number(size), QVariant(qint64(size)));
    cbFontChange->setCurrentIndex(-1);
    root->addWidget(Panel3);

    Panel2 = new QWidget(ClientArea());
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *buttons = new QHBoxLayout(Panel2);
    RefreshButton = journalButton(Panel2, buttons, "RefreshButton", QStringLiteral("Обновить"));
    PrintButton = journalButton(Panel2, buttons, "PrintButton", QStringLiteral("Предпросмотр"));
    ConfirmAbsenceButton =
        journalButton(Panel2, buttons, "ConfirmAbsenceButton", QStringLiteral("Расход личного состава"));
    PECButton = journalButton(Panel2, buttons, "PECButton", QStringLiteral("БПК"));
    // Enabled by the first load.
    PECButton->setEnabled(false);
    PECSetAbsent = journalButton(Panel2, buttons, "PECSetAbsent", QStringLiteral("Отметить отсутствующих"));
    AdvGlowButton1 = journalButton(Panel2, buttons, "AdvGlowButton1", QStringLiteral("Удалить оценки на дату"));
    AdvGlowButton2 = journalButton(Panel2, buttons, "AdvGlowButton2", QStringLiteral("Экспорт в эл. таблицу"));
    PenEditButton = journalButton(Panel2, buttons, "PenEditButton", QString());
    buttons->addStretch(1);
    CancelButton = journalButton(Panel2, buttons, "CancelButton", QStringLiteral("Закрыть"));
    CancelButton->setProperty("cancel", true);
    root->addWidget(Panel2);

    cxStyleRepository1 = new TcxStyleRepository(this);
    cxStyleRepository1->setObjectName(QStringLiteral("cxStyleRepository1"));
    {
        using V = TcxStyleValue;
        FHomeworkStyle = journalStyle(cxStyleRepository1, "cxDZStyle", clBtnFace, journalBlack,
                                      {V::svColor, V::svFont, V::svTextColor});
        QFont dz(QStringLiteral("PT Astra Sans"));
        dz.setBold(true);
        dz.setPixelSize(16);
        FHomeworkStyle->setFont(dz);
        TcxStyle *band = journalStyle(cxStyleRepository1, "BandStyle", journalBlack, clBtnFace, {V::svFont, V::svTextColor});
        QFont tahoma(QStringLiteral("Tahoma"));
        tahoma.setPixelSize(16);
        band->setFont(tahoma);
        // Text and background have the same colour in this style and the next, so text drawn with
        // either one cannot be told from its background.
        journalStyle(cxStyleRepository1, "VR1", journalYellow, journalYellow, {V::svColor, V::svTextColor});
        journalStyle(cxStyleRepository1, "VR2", journalLime, journalLime, {V::svColor, V::svTextColor});
        journalStyle(cxStyleRepository1, "GrayStyle", journalMedGray, journalBlack, {});
        journalStyle(cxStyleRepository1, "FocusedCell", journalWhite, journalBlack, {});
        journalStyle(cxStyleRepository1, "StyleClosed", journalSkyBlue, journalBlack, {});
    }
    ImageList1 = new TImageList(this, 36, 36);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);

    PageControl1 = new TcxPageControl(ClientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1, 1);
    GradesPage = new QWidget;
    GradesPage->setObjectName(QStringLiteral("GradesPage"));
    PageControl1->addTab(GradesPage, QStringLiteral("Оценки"));
    auto *gradesLayout = new QVBoxLayout(GradesPage);
    SplitterLeftRightPart = new QSplitter(Qt::Horizontal, GradesPage);
    SplitterLeftRightPart->setObjectName(QStringLiteral("SplitterLeftRightPart"));
    gradesLayout->addWidget(SplitterLeftRightPart, 1);
    pnlGrid = new QWidget(SplitterLeftRightPart);
    pnlGrid->setObjectName(QStringLiteral("pnlGrid"));
    auto *gridLayout = new QVBoxLayout(pnlGrid);
    lblTeachers = new QPlainTextEdit(pnlGrid);
    lblTeachers->setObjectName(QStringLiteral("lblTeachers"));
    lblTeachers->setReadOnly(true);
    lblTeachers->setMaximumHeight(60);
    gridLayout->addWidget(lblTeachers);
    chkVisibleItog = new QCheckBox(pnlGrid);
    chkVisibleItog->setObjectName(QStringLiteral("chkVisibleItog"));
    chkVisibleItog->setVisible(false);
    gridLayout->addWidget(chkVisibleItog);
    Grid = new TxpTreeList(pnlGrid);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->OptionsView()->setBands(true);
    Grid->setStyleRepository(cxStyleRepository1);
    Grid->Styles()->setSelection(QStringLiteral("FocusedCell"));
    gridLayout->addWidget(Grid, 1);
    {
        // The first two bands are permanent: this one with number, class and name, and the totals
        // band after it. clearLessonColumns keeps exactly two bands, TermColumnOfRow takes the
        // totals band as item 1, and ApplyProcessTypeFilter starts at item 2. Another permanent
        // band would mean changing those three places together.
        TcxTreeListBand *fixed = Grid->Bands().Add();
        journalColumn(Grid, fixed, "NumColumn", QStringLiteral("№ п/п"), "Integer");
        journalColumn(Grid, fixed, "ClassNameColumn", QStringLiteral("Класс"))->setVisible(false);
        journalColumn(Grid, fixed, "StudentColumn", QStringLiteral("Фамилия И.О."));
        TcxTreeListBand *totals = Grid->Bands().Add();
        totals->Caption()->setText(QStringLiteral("Итоги"));
        journalColumn(Grid, totals, "AVGColumn", QStringLiteral("Ср. балл"))->Styles()->setContent(QStringLiteral("GrayStyle"));
        // The three columns of a term are created side by side, so the same kind of column for the
        // next term lies three places further on. TermColumnOfRow counts on this order. Positions
        // in the band run: average 0, then 1, 2, 3 for term I, 4, 5, 6 for term II, and so on. The
        // names are looked up again in GridLoaded and have to match.
        for (int t = 0; t < 4; ++t) {
            const QString roman = QString::fromLatin1(kRomans[t]);
            const QByteArray n = QByteArray::number(t + 1);
            journalColumn(Grid, totals, ("Trimestr" + n + "Column").constData(), roman)->setVisible(false);
            journalColumn(Grid, totals, ("Exam" + n + "Column").constData(), QStringLiteral("Экз. ") + roman)
                ->setVisible(false);
            journalColumn(Grid, totals, ("Itog" + n + "Column").constData(), QStringLiteral("Итог ") + roman)
                ->setVisible(false);
        }
        journalColumn(Grid, totals, "YearColumn", QStringLiteral("Год"))->setVisible(false);
        journalColumn(Grid, totals, "YearExamColumn", QStringLiteral("Экз."))->setVisible(false);
        journalColumn(Grid, totals, "YearTotalColumn", QStringLiteral("Итог"))->setVisible(false);
        journalColumn(Grid, totals, "DopuskColumn", QStringLiteral("Допуск"), "Boolean");
        // The grade-entry rules narrow what opens an editor; the grid lets the
        // term, year and admission columns and the lesson columns open one.
        Grid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
        // Tab stays in the grid: the grade editor moves along the row with it.
        TGridOptions gridOptions = Grid->Options();
        gridOptions.include(TGridOption::goTabs);
        Grid->setOptions(gridOptions);
        // Starts at 1 to pass over the average column, which is filled from the database and not
        // typed in. The other columns of the band may open an editor, subject to what GridEditing
        // decides.
        for (int i = 1; i < totals->GetColumnCount(); ++i)
            totals->getColumn(i)->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    }
    pnlShModFact = new QWidget(SplitterLeftRightPart);
    pnlShModFact->setObjectName(QStringLiteral("pnlShModFact"));
    auto *factLayout = new QVBoxLayout(pnlShModFact);
    cxGridRightPart = new TxpTreeList(pnlShModFact);
    cxGridRightPart->setObjectName(QStringLiteral("cxGridRightPart"));
    cxGridRightPart->OptionsView()->setBands(true);
    cxGridRightPart->setStyleRepository(cxStyleRepository1);
    cxGridRightPart->Styles()->setHeader(QStringLiteral("cxDZStyle"));
    cxGridRightPart->Styles()->setSelection(QStringLiteral("FocusedCell"));
    cxGridRightPart->setImages(ImageList1);
    factLayout->addWidget(cxGridRightPart, 1);
    {
        TcxTreeListBand *band = cxGridRightPart->Bands().Add();
        PassedColumn = journalColumn(cxGridRightPart, band, "PassedColumn", QStringLiteral("Проведён"), "Boolean");
        GroupNameColumn = journalColumn(cxGridRightPart, band, "GroupNameColumn", QStringLiteral("Группа"));
        EvTypeColumn = journalColumn(cxGridRightPart, band, "EvTypeColumn", QStringLiteral("Вид"));
        EvDateColumn = journalColumn(cxGridRightPart, band, "EvDateColumn", QStringLiteral("Дата"), "DateTime");
        ShModFactColumn = journalColumn(cxGridRightPart, band, "ShModFactColumn", QStringLiteral("Пройдено"));
        HWColumn = journalColumn(cxGridRightPart, band, "HWColumn", QStringLiteral("Самост. работа"));
        TeacherCommentColumn = journalColumn(cxGridRightPart, band, "TeacherCommentColumn", QStringLiteral("Заметки"));
        // Two hidden columns carry data for the row: this one the key of the lesson fact, 0 when
        // there is none, and EvTypeColumnIndex the number of the lesson type picture in
        // ImageList1.
        RecordIDColumn = journalColumn(cxGridRightPart, band, "RecordIDColumn", QString(), "Integer");
        RecordIDColumn->setVisible(false);
        EvTypeColumnIndex = journalColumn(cxGridRightPart, band, "EvTypeColumnIndex", QString(), "Integer");
        EvTypeColumnIndex->setVisible(false);
        cxGridRightPart->ApplyBands(0);
    }
    MonitorPage = new QWidget;
    MonitorPage->setObjectName(QStringLiteral("MonitorPage"));
    PageControl1->addTab(MonitorPage, QStringLiteral("Контроль занятий"));
    auto *monitorLayout = new QVBoxLayout(MonitorPage);
    Monitor_xpTreeList = new TxpTreeList(MonitorPage);
    Monitor_xpTreeList->setObjectName(QStringLiteral("Monitor_xpTreeList"));
    Monitor_xpTreeList->setStyleRepository(cxStyleRepository1);
    Monitor_xpTreeList->Styles()->setHeader(QStringLiteral("cxDZStyle"));
    monitorLayout->addWidget(Monitor_xpTreeList, 1);
    {
        Monitor_xpTreeList->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
        Monitor_xpTreeList->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
        TcxTreeListBand *band = Monitor_xpTreeList->Bands().Add();
        struct
        {
            const char *name;
            const char *caption;
            const char *type;
            bool shown;
            // The table keeps name, caption, value type, visibility and alignment of the
            // monitoring columns together. Two of them are hidden and have no caption. The
            // captions are Cyrillic byte strings, so they go through fromUtf8, while the names are
            // plain Latin text.
            bool centred;
        } const monitorColumns[] = {
            {"arr_mids_cxTreeListColumn", "", "String", false, false},
            {"jmid_cxTreeListColumn", "", "String", false, false},
            {"DateLesson_cxTreeListColumn", "Дата занятия", "String", true, true},
            {"Group_cxTreeListColumn", "Группа", "String", true, true},
            {"Teacher_cxTreeListColumn", "Преподаватель", "String", true, true},
            {"Controller_cxTreeListColumn", "Проверяющий", "String", true, true},
            {"IsDone_cxTreeListColumn", "Выполнено", "Boolean", true, true},
            {"IsFamiliarize_cxTreeListColumn", "Ознакомлен", "Boolean", true, true},
            {"FamiliarizeWho_cxTreeListColumn", "Ознакомлен: ФИО", "String", true, false},
            {"FamiliarizeWhen_cxTreeListColumn", "Ознакомлен: Дата", "String", true, false},
            {"Notice_cxTreeListColumn", "Замечание", "String", true, false},
        };
        for (const auto &m : monitorColumns) {
            TcxTreeListColumn *c = journalColumn(Monitor_xpTreeList, band, m.name, QString::fromUtf8(m.caption), m.type);
            c->setVisible(m.shown);
            if (m.centred)
                c->Caption()->setAlignHorz(taCenter);
            if (QByteArray(m.type) == "Boolean") {
                c->Properties()->setColumnEditorClass(TColumnEditorClass::ceCheckBox);
                c->Properties()->setTrueValue(true);
                c->Properties()->setFalseValue(false);
            }
        }
        Monitor_xpTreeList->ApplyBands(0);
        // This call must stay ahead of the next statement and of the handler binding below: both
        // use IsFamiliarize_cxTreeListColumn, which buildUi itself does not assign.
        Monitor_xpTreeListLoaded();
        // Only the acknowledgement may be edited.
        IsFamiliarize_cxTreeListColumn->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    }

    Grid->ApplyBands(0);
    // Fetches the column pointers by name, so it has to follow the creation of the columns and
    // precede code that uses them, such as LoadJournalGrid and FindOrAddLearnerRow.
    GridLoaded();
    cxStyleRepository1Loaded();
    {
        TGridOptions hints = Grid->Options();
        hints.include(TGridOption::goCellHints);
        Grid->setOptions(hints);
    }

    // Handlers, by the names the form binds.
    auto guarded = [this](const char *label, void (TxpqdmJournalForm::*handler)()) {
        return [this, label, handler](QObject *) { Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); }); };
    };
    connect(RefreshButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(CancelButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    cxCbxFacult->Properties()->setOnChange(guarded("cxCbxFacultPropertiesChange", &TxpqdmJournalForm::cxCbxFacultPropertiesChange));
    cxCbxCath->Properties()->setOnChange(guarded("cxCbxCathPropertiesChange", &TxpqdmJournalForm::cxCbxCathPropertiesChange));
    YearEdit->Properties()->setOnChange(guarded("YearEditPropertiesChange", &TxpqdmJournalForm::YearEditPropertiesChange));
    TrimestrEdit->Properties()->setOnChange(guarded("TrimestrEditPropertiesChange", &TxpqdmJournalForm::TrimestrEditPropertiesChange));
    // The term combo has two handlers with separate jobs. The one on Properties refills the groups
    // and is silenced by FFilling; this one rebuilds the month list and does not look at that
    // flag.
    TrimestrEdit->setOnChange(guarded("TrimestrEditChange", &TxpqdmJournalForm::TrimestrEditChange));
    MonthEdit->setOnChange(guarded("MonthEditChange", &TxpqdmJournalForm::MonthEditChange));
    ClassNameEdit->Properties()->setOnChange(
        guarded("ClassNameEditPropertiesChange", &TxpqdmJournalForm::ClassNameEditPropertiesChange));
    PredmetEdit->Properties()->setOnChange(guarded("PredmetEditPropertiesChange", &TxpqdmJournalForm::PredmetEditPropertiesChange));
    cbSubGroup->Properties()->setOnChange(
        guarded("cbSubGroupcxComboBoxPropertiesChange", &TxpqdmJournalForm::cbSubGroupcxComboBoxPropertiesChange));
    ProcessTypeEdit->Properties()->setOnEditValueChanged(
        guarded("ProcessTypeEditPropertiesEditValueChanged", &TxpqdmJournalForm::ProcessTypeEditPropertiesEditValueChanged));
    // Bound to clicked and not to toggled, so setting the button from code does not start a
    // refill. OpenFromMonitoring depends on this: it checks the button before the form is shown
    // and leaves the filling to FormShow.
    connect(JournalRadioButton1, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("JournalRadioButton1Click"), [this] { JournalRadioButton1Click(); }); });
    connect(JournalRadioButton2, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("JournalRadioButton2Click"), [this] { JournalRadioButton2Click(); }); });
    // The signal comes with each change of the text, so the handler can run while a date is half
    // typed and not valid yet. FormShow blocks the signal while it sets the date and then calls
    // the handler itself once.
    connect(BegDateEdit, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("BegDateEditPropertiesChange"), [this] { BegDateEditPropertiesChange(); }); });
    connect(cbOnlyTeacherLessons, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("cbOnlyTeacherLessonsChange"), [this] { cbOnlyTeacherLessonsChange(); }); });
    // The allow flag is captured by reference, since the grid reads the handler's answer from it
    // after the call. The same holds for the hint, style and selection handlers below that return
    // something through an argument.
    Grid->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *c, bool &allow) {
        Guard(QStringLiteral("GridEditing"), [this, c, &allow] { GridEditing(c, allow); });
    });
    Grid->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *c) {
        Guard(QStringLiteral("GridEditValueChanged"), [this, c] { GridEditValueChanged(c); });
    });
    Grid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *c) {
        Guard(QStringLiteral("GridEdited"), [this, c] { GridEdited(c); });
    });
    Grid->setOnMouseDown([this](TcxCustomTreeList *, Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        Guard(QStringLiteral("GridMouseDown"), [=, this] { GridMouseDown(b, s, x, y); });
    });
    Grid->setOnMouseUp([this](TcxCustomTreeList *, Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        Guard(QStringLiteral("GridMouseUp"), [=, this] { GridMouseUp(b, s, x, y); });
    });
    Grid->setOnDblClick([this](QObject *) { Guard(QStringLiteral("GridDblClick"), [this] { GridDblClick(); }); });
    Grid->setOnDeletion([this](TcxCustomTreeList *, TcxTreeListNode *n) {
        Guard(QStringLiteral("GridDeletion"), [this, n] { GridDeletion(n); });
    });
    connect(PenEditButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("PenEditButtonClick"), [this] { PenEditButtonClick(); }); });
    connect(AdvGlowButton1, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("AdvGlowButton1Click"), [this] { AdvGlowButton1Click(); }); });
    connect(ConfirmAbsenceButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("ConfirmAbsenceButtonClick"), [this] { ConfirmAbsenceButtonClick(); }); });
    connect(PECButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("PECButtonClick"), [this] { PECButtonClick(); }); });
    connect(PECSetAbsent, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("PECSetAbsentClick"), [this] { PECSetAbsentClick(); }); });
    Grid->setOnFocusedColumnChanged([this](TcxCustomTreeList *, TcxTreeListColumn *p, TcxTreeListColumn *c) {
        Guard(QStringLiteral("GridFocusedColumnChanged"), [this, p, c] { GridFocusedColumnChanged(p, c); });
    });
    // The display: font size, styles, painting, hints, focus and the two outputs.
    cbFontChange->Properties()->setOnChange(
        guarded("cbFontChangecxComboBoxPropertiesChange", &TxpqdmJournalForm::cbFontChangecxComboBoxPropertiesChange));
    cxStyleRepository1->setOnLoaded(guarded("cxStyleRepository1Loaded", &TxpqdmJournalForm::cxStyleRepository1Loaded));
    Grid->Styles()->setOnGetContentStyle([this](TcxCustomTreeList *, TcxTreeListColumn *c, TcxTreeListNode *n, TcxStyle *&st) {
        Guard(QStringLiteral("GridcxTreeListStylesGetContentStyle"), [&] { GridcxTreeListStylesGetContentStyle(c, n, st); });
    });
    cxGridRightPart->Styles()->setOnGetContentStyle(
        [this](TcxCustomTreeList *, TcxTreeListColumn *c, TcxTreeListNode *n, TcxStyle *&st) {
            Guard(QStringLiteral("cxGridRightPartcxTreeListStylesGetContentStyle"),
                  [&] { cxGridRightPartcxTreeListStylesGetContentStyle(c, n, st); });
        });
    Grid->setOnCustomDrawDataCell([this](TcxCustomTreeList *, QPainter &p, TcxTreeListEditCellViewInfo *v, bool &d) {
        Guard(QStringLiteral("GridCustomDrawDataCell"), [&] { GridCustomDrawDataCell(p, v, d); });
    });
    Grid->setOnCustomDrawHeaderCell([this](TcxCustomTreeList *, QPainter &p, TcxTreeListHeaderCellViewInfo *v, bool &d) {
        Guard(QStringLiteral("GridCustomDrawHeaderCell"), [&] { GridCustomDrawHeaderCell(p, v, d); });
    });
    // One painter callback serves the band cells and band headers of the three grids and the
    // column headers of the two side lists. The main grid's column headers and data cells have
    // their own handlers, because they need more than a font.
    auto canvasFont = [this](TcxCustomTreeList *, QPainter &p, TcxTreeListHeaderCellViewInfo *, bool &) {
        Guard(QStringLiteral("CanvasFontCustomDraw"), [&] { CanvasFontCustomDraw(p); });
    };
    Grid->setOnCustomDrawBandCell(canvasFont);
    Grid->setOnCustomDrawBandHeaderCell(canvasFont);
    for (TxpTreeList *other : {cxGridRightPart, Monitor_xpTreeList}) {
        other->setOnCustomDrawBandCell(canvasFont);
        other->setOnCustomDrawBandHeaderCell(canvasFont);
        other->setOnCustomDrawHeaderCell(canvasFont);
    }
    cxGridRightPart->setOnCustomDrawDataCell([this](TcxCustomTreeList *, QPainter &p, TcxTreeListEditCellViewInfo *v, bool &d) {
        Guard(QStringLiteral("cxGridRightPartCustomDrawDataCell"), [&] { cxGridRightPartCustomDrawDataCell(p, v, d); });
    });
    Monitor_xpTreeList->setOnCustomDrawDataCell([this](TcxCustomTreeList *, QPainter &p, TcxTreeListEditCellViewInfo *, bool &) {
        Guard(QStringLiteral("Monitor_xpTreeListCustomDrawDataCell"), [&] { CanvasFontCustomDraw(p); });
    });
    Grid->setOnGetCellHint([this](TcxCustomTreeList *, int c, int r, QString &h) {
        Guard(QStringLiteral("GridGetCellHint"), [&] { GridGetCellHint(c, r, h); });
    });
    Grid->setOnCanSelectNode([this](TcxCustomTreeList *, TcxTreeListNode *n, bool &a) {
        Guard(QStringLiteral("GridCanSelectNode"), [&] { GridCanSelectNode(n, a); });
    });
    Grid->setOnCanSelectColumn([this](TcxCustomTreeList *, TcxTreeListColumn *c, bool &a) {
        Guard(QStringLiteral("GridCanSelectColumn"), [&] { GridCanSelectColumn(c, a); });
    });
    Grid->setOnKeyDown([this](TcxCustomTreeList *, int &k, Qt::KeyboardModifiers s) {
        Guard(QStringLiteral("GridKeyDown"), [&] { GridKeyDown(k, s); });
    });
    cxGridRightPart->setOnKeyDown([this](TcxCustomTreeList *, int &k, Qt::KeyboardModifiers s) {
        Guard(QStringLiteral("cxGridRightPartKeyDown"), [&] { cxGridRightPartKeyDown(k, s); });
    });
    // The lesson facts of the right part.
    cxGridRightPart->setOnLoaded(guarded("cxGridRightPartLoaded", &TxpqdmJournalForm::cxGridRightPartLoaded));
    PassedColumn->Properties()->setOnEditValueChanged(
        guarded("PassedColumnPropertiesChange", &TxpqdmJournalForm::PassedColumnPropertiesChange));
    cxGridRightPart->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *c, bool &a) {
        Guard(QStringLiteral("cxGridRightPartEditing"), [&] { cxGridRightPartEditing(c, a); });
    });
    cxGridRightPart->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *c) {
        Guard(QStringLiteral("cxGridRightPartEditValueChanged"), [&] { cxGridRightPartEditValueChanged(c); });
    });
    cxGridRightPart->setOnFocusedNodeChanged([this](TcxCustomTreeList *, TcxTreeListNode *p, TcxTreeListNode *n) {
        Guard(QStringLiteral("cxGridRightPartFocusedNodeChanged"), [&] { cxGridRightPartFocusedNodeChanged(p, n); });
    });
    cxGridRightPart->setOnMouseMove([this](TcxCustomTreeList *, Qt::KeyboardModifiers s, int x, int y) {
        Guard(QStringLiteral("cxGridRightPartMouseMove"), [&] { cxGridRightPartMouseMove(s, x, y); });
    });
    cxGridRightPart->setOnDeletion([this](TcxCustomTreeList *, TcxTreeListNode *n) {
        Guard(QStringLiteral("cxGridRightPartDeletion"), [&] { cxGridRightPartDeletion(n); });
    });
    cxGridRightPart->setOnDblClick(
        [this](QObject *) { Guard(QStringLiteral("cxGridRightPartDblClick"), [this] { cxGridRightPartDblClick(); }); });
    Monitor_xpTreeList->setOnKeyDown([this](TcxCustomTreeList *, int &k, Qt::KeyboardModifiers s) {
        Guard(QStringLiteral("Monitor_xpTreeListKeyDown"), [&] { Monitor_xpTreeListKeyDown(k, s); });
    });
    Grid->setOnFocusedNodeChanged([this](TcxCustomTreeList *, TcxTreeListNode *p, TcxTreeListNode *n) {
        Guard(QStringLiteral("GridFocusedNodeChanged"), [&] { GridFocusedNodeChanged(p, n); });
    });
    Grid->setOnClick([this](QObject *) { Guard(QStringLiteral("GridClick"), [this] { GridClick(); }); });
    Monitor_xpTreeList->setOnDblClick(
        [this](QObject *) { Guard(QStringLiteral("Monitor_xpTreeListDblClick"), [this] { Monitor_xpTreeListDblClick(); }); });
    Monitor_xpTreeList->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *c, bool &a) {
        Guard(QStringLiteral("Monitor_xpTreeListEditing"), [&] { Monitor_xpTreeListEditing(c, a); });
    });
    IsFamiliarize_cxTreeListColumn->Properties()->setOnEditValueChanged(
        guarded("IsFamiliarize_cxTreeListColumnPropertiesEditValueChanged",
                &TxpqdmJournalForm::IsFamiliarize_cxTreeListColumnPropertiesEditValueChanged));
    connect(PrintButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintButtonClick"), [this] { PrintButtonClick(); }); });
    connect(AdvGlowButton2, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("AdvGlowButton2Click"), [this] { AdvGlowButton2Click(); }); });
    connect(chkVisibleItog, &QCheckBox::clicked, this, [this] {
        Guard(QStringLiteral("chkVisibleItogPropertiesClickCheck"), [this] { chkVisibleItogPropertiesClickCheck(); });
    });
}

void TxpqdmJournalForm::GridLoaded()
{
    // The names must agree letter for letter with those given in buildUi; the compiler cannot
    // notice a mismatch. The term arrays are filled with t from 0 to 3 from names numbered 1 to 4,
    // so TrimestrColumns[0] is Trimestr1Column.
    NumColumn = Grid->ColumnByName(QStringLiteral("NumColumn"));
    ClassNameColumn = Grid->ColumnByName(QStringLiteral("ClassNameColumn"));
    StudentColumn = Grid->ColumnByName(QStringLiteral("StudentColumn"));
    AVGColumn = Grid->ColumnByName(QStringLiteral("AVGColumn"));
    for (int t = 0; t < 4; ++t) {
        const QString n = QString::number(t + 1);
        TrimestrColumns[t] = Grid->ColumnByName(QStringLiteral("Trimestr") + n + QStringLiteral("Column"));
        ExamColumns[t] = Grid->ColumnByName(QStringLiteral("Exam") + n + QStringLiteral("Column"));
        ItogColumns[t] = Grid->ColumnByName(QStringLiteral("Itog") + n + QStringLiteral("Column"));
    }
    YearColumn = Grid->ColumnByName(QStringLiteral("YearColumn"));
    YearExamColumn = Grid->ColumnByName(QStringLiteral("YearExamColumn"));
    YearTotalColumn = Grid->ColumnByName(QStringLiteral("YearTotalColumn"));
    DopuskColumn = Grid->ColumnByName(QStringLiteral("DopuskColumn"));
    StudentColumn->setOnClick([this](TcxTreeListColumn *, TcxTreeListNode *) {
        Guard(QStringLiteral("ShowLearnerCard"), [this] { ShowLearnerCard(); });
    });
}

// --- TxpForm ---------------------------------------------------------------------------

QString TxpqdmJournalForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TxpqdmJournalForm::GetAccessSection() const
{
    return kJournalSection;
}

void TxpqdmJournalForm::Reconnect()
{
    LoadJournal();
}

void TxpqdmJournalForm::UpdateAccess()
{
    TxpForm::UpdateAccess();
    // Deleting grades needs write access and no range lock held by others. FLockedByOthers is set
    // while the rows are loaded, so LoadJournal calls this method once more at its end.
    AdvGlowButton1->setEnabled(!ReadOnly && !FLockedByOthers);
}

void TxpqdmJournalForm::SetAccess()
{
    TxpForm::SetAccess();
    // Full access to the journal administrator object outweighs a read-only result for the journal
    // section itself. This must follow the inherited call, which would otherwise have the last
    // word on ReadOnly.
    if (GetAccess(GetAccessGroup(), kJournalAdminObject) == QStringLiteral("Полный"))
        ReadOnly = false;
}

void TxpqdmJournalForm::FormCreate()
{
    TxpForm::FormCreate();
    FLocks = std::make_unique<TJournalRangeLocks>(this);
    FFocusedSheid = 0;
    UnitName = QStringLiteral("xpJournalFormUnit");
    FBandHints.clear();
    FMarkedCells.clear();
    // The lesson type pictures are read once and kept for the form's lifetime; DrawLessonTypeGlyph
    // searches this data set for each picture instead of querying again. A type added to the table
    // while the form is open is therefore not found until the form is reopened.
    qryBmp = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT typeid, COALESCE(Length(bmp), 0) AS len, bmp FROM EventTools"));
    FCheckDate = xp::today();
    FGradeList = std::make_unique<TGradeList>();
    FGradeList->Load();
    FRejectState = 255;
    // The signs arrive as one text joined by line breaks and are split back into a list. With no
    // matching row string_agg gives null, and skipping the empty parts then leaves an empty list
    // rather than a list holding one empty sign. A sign that itself contained a line break would
    // be split in two.
    FAbsenceSigns = journalString(QStringLiteral("SELECT string_agg(value, E'\\n') FROM schedule_grades_values "
                                                 "WHERE absent_sign <> 0 AND trim(value) <> ''"))
                        .split(u'\n', Qt::SkipEmptyParts);
    PageControl1->setCurrentWidget(GradesPage);
    SetOnlyOwnLessons(false);
    lblTeachers->clear();
    // The limit of the grade column is asked from the database catalogue, so the form follows a
    // change of the table. The result is 0 both when the column is not found and when it has no
    // declared length; 0 thus means that no limit is known.
    FGradeFieldLength = journalInt(QStringLiteral(
        "SELECT coalesce((SELECT character_maximum_length FROM information_schema.columns WHERE table_schema = 'public' "
        "AND table_name = 'qdm_sh_grades' AND column_name = 'grade'), 0)"));
    FStarting = true;
}

void TxpqdmJournalForm::FormShow()
{
    TxpForm::FormShow();
    PredmetEdit->SetReadOnly(false);
    lProcessType->move(8, lProcessType->y());
    ProcessTypeEdit->setGeometry(180, ProcessTypeEdit->y(), 429, ProcessTypeEdit->height());
    // Has to be read before the filters are filled. RestrictedUser tests this text, and through it
    // the group and discipline queries decide whether to show just the user's own groups and
    // courses.
    FAdminAccess = GetAccess(GetAccessGroup(), kJournalAdminObject);
    const bool facts = GetOption(QStringLiteral("class_journal_style"), QStringLiteral("0")).trimmed() == QStringLiteral("Новый");
    // The facts pane exists in either style and is merely hidden in the old one. LoadLessonFacts
    // checks this visibility and leaves at once when the pane is hidden, so the option also
    // decides whether the facts are queried at all.
    pnlShModFact->setVisible(facts);
    // Handle 1 is the bar between the two panes; a QSplitter keeps its handle 0 hidden. Hiding the
    // pane and the bar together leaves the grid the full width without a dead strip at its edge.
    SplitterLeftRightPart->handle(1)->setVisible(facts);
    dataModule().ExecuteSQL(QStringLiteral("CALL xp_fill_teachergroup();"));
    // With signals on, setDate would start the date handler through textChanged. Blocking them and
    // calling the handler by hand gives one predictable run, and in term mode that run returns
    // straight away.
    BegDateEdit->blockSignals(true);
    BegDateEdit->setDate(FCheckDate);
    BegDateEdit->blockSignals(false);
    BegDateEditPropertiesChange();
    // In term mode the filters are filled and nothing is loaded. In date mode the handler call
    // above has already filled them, so the journal can be loaded at once; this is the path taken
    // after OpenFromMonitoring.
    if (JournalRadioButton2->isChecked())
        InitTermMode();
    else if (JournalRadioButton1->isChecked())
        LoadJournal();
    FillGradeMenu();
    FMaxGradeValueLength =
        journalInt(QStringLiteral("select ifnull((select max(length(Value)) from schedule_grades_values), 0) as l"));
    journalFillSilently(ProcessTypeEdit,
                        QStringLiteral("SELECT p.pid, p.name FROM processes p WHERE coalesce(p.summary_group, 0) IN (0, 1) "
                                       "AND (p.pid IN (2, 5) OR p.pid IN (SELECT e.processtypeid FROM eventtools e "
                                       "WHERE e.processtypeid IS NOT NULL)) ORDER BY p.name"),
                        true);
    // The first row is chosen silently because there is nothing to filter again. In date mode the
    // journal may have been loaded before this combo had items; ApplyProcessTypeFilter then saw
    // the default key 0 and left the types unrestricted.
    ProcessTypeEdit->SetEventsLocked(true, false);
    ProcessTypeEdit->setCurrentIndex(0);
    ProcessTypeEdit->SetEventsLocked(false, false);
    FGradeBlockDays = GetOptionInt(QStringLiteral("JournalGradeBlockDays"), 0);
    // Takes the current date from the database through the supplied query, so that it does not
    // have to depend on the workstation's clock.
    FServerDate = xp::serverToday([] { return xp::sqlValue(QStringLiteral("SELECT NOW()::date; ")).toDate(); });
    LimitGradePanel();
    int fontSize = 10;
    {
        TRegistry reg;
        if (reg.OpenKeyReadOnly(JournalLocalSettingsKey()) && reg.ValueExists(QStringLiteral("JFontSize")))
            fontSize = reg.ReadInteger(QStringLiteral("JFontSize"));
    }
    // The combo is set before FStarting is cleared, and the size is applied explicitly afterwards.
    // The explicit call is needed in any case, as a saved size missing from the list selects
    // nothing in the combo.
    cbFontChange->setCurrentIndex(journalIndexOfKey(cbFontChange, fontSize));
    FStarting = false;
    ApplyFontSize(fontSize);
}

void TxpqdmJournalForm::FormClose()
{
    FreeGridNodeData();
    FreeRightPartNodeData();
    TRegistry reg;
    if (reg.OpenKey(JournalLocalSettingsKey(), true)) {
        // Keys are stored, not positions, because the lists are rebuilt at each opening and may be
        // ordered differently. InitTermMode reads both values back; InitDateMode ignores them and
        // begins with the first faculty row.
        reg.WriteString(QStringLiteral("JFaculty"), QString::number(GetSelectedKey(cxCbxFacult, 0)));
        reg.WriteString(QStringLiteral("JCath"), QString::number(GetSelectedKey(cxCbxCath, 0)));
        reg.WriteInteger(QStringLiteral("JFontSize"), cbFontChange->currentText().toInt());
        reg.CloseKey();
    }
    SetCardMode(false);
}

void TxpqdmJournalForm::closeEvent(QCloseEvent *e)
{
    // A form can receive more than one close event. The flag is set before the work starts, so the
    // settings are saved and the records freed once, even if FormClose itself leads to another
    // close event.
    if (!m_closed) {
        m_closed = true;
        Guard(QStringLiteral("FormClose"), [this] { FormClose(); });
    }
    TxpForm::closeEvent(e);
}

void TxpqdmJournalForm::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) {
        e->accept();
        // Goes through the button and not straight to the method, so F5 does nothing while the
        // button is disabled and runs under the same Guard label as a mouse click.
        RefreshButton->click();
        return;
    }
    TxpForm::keyPressEvent(e);
}

// --- statement texts --------------------------------------------------------------------

QString TxpqdmJournalForm::FillJournalSQL(bool DateMode, const QString &TermKeyText, const QString &DateLiteral,
                                          const QString &CourseKeyText, const QString &GroupKeyText,
                                          const QString &ControlMode)
{
    // The routine takes a term or a date. For term 12, course 345, group 67 and no control mode
    // the text is "SELECT qdm_fill_journal_u46(12,null,345,67, 0);". In date mode the date literal
    // takes the place of null and the caller passes 0 as the term. The keys arrive as text and are
    // inserted as they are, so an empty key would break the statement.
    if (DateMode)
        return QStringLiteral("SELECT qdm_fill_journal_u46(") + TermKeyText + u',' + DateLiteral + u',' + CourseKeyText
               + u',' + GroupKeyText + QStringLiteral(", ") + ControlMode + QStringLiteral(");");
    return QStringLiteral("SELECT qdm_fill_journal_u46(") + TermKeyText + QStringLiteral(",null,") + CourseKeyText + u','
           + GroupKeyText + QStringLiteral(", ") + ControlMode + QStringLiteral(");");
}

QString TxpqdmJournalForm::MonthConditionSQL(int Year, int Month)
{
    // The fragment starts with "and", so it can only follow an existing condition. Year 2024 and
    // month 9 give a test on both parts of lessonfulldate, which keeps September of other years
    // out. A zero or negative part gives an empty text, meaning no month limit.
    if (Year <= 0 || Month <= 0)
        return QString();
    return QStringLiteral(" and ( extract(year from lessonfulldate)=") + QString::number(Year)
           + QStringLiteral(" and extract(month from lessonfulldate)=") + QString::number(Month) + QStringLiteral(" ) ")
           + QStringLiteral("\r\n");
}

QString TxpqdmJournalForm::MonthFilterSQL() const
{
    // Entry 0 of the combo stands for all months and has no partner in FMonths, hence the shift by
    // one: combo index 3 reads FMonths[2]. The upper bound protects against a combo and a vector
    // that are out of step while the list is being rebuilt.
    const int i = MonthEdit->currentIndex();
    if (i <= 0 || i > int(FMonths.size()))
        return QString();
    return MonthConditionSQL(FMonths[size_t(i - 1)].first, FMonths[size_t(i - 1)].second);
}

bool TxpqdmJournalForm::DateMode() const
{
    return JournalRadioButton1->isChecked();
}

bool TxpqdmJournalForm::RestrictedUser() const
{
    // True for users whose access to the administrator object is "Нет" and who belong to neither
    // administrator category. GroupsSQL and DisciplinesSQL then limit their lists to lessons the
    // user teaches or courses assigned to the user.
    return FAdminAccess == QStringLiteral("Нет") && !xpApp().SecurityAdmin && !xpApp().AdminGroup;
}

QString TxpqdmJournalForm::PeriodConditionSQL() const
{
    // The condition names the alias vs, so it fits only queries that give vw_schedule that alias,
    // as GroupsSQL and SubGroupsSQL do. DisciplinesSQL uses the alias v and builds its own
    // version.
    if (DateMode())
        return QStringLiteral("vs.lesson_date = ") + SqlDateLiteral(BegDateEdit->Date());
    return QStringLiteral("vs.trmid = ") + QString::number(GetSelectedKey(TrimestrEdit, 0));
}

QString TxpqdmJournalForm::GroupsSQL() const
{
    // The text for unrestricted users is an SQL line comment, which swallows everything up to the
    // next line break. The break that follows it in the statement must therefore stay: without it
    // the closing bracket of cte_s would become part of the comment.
    const QString restriction = RestrictedUser()
                                    ? QStringLiteral("AND (%0:d = ANY(vs.teacher_mid) OR (vs.cid IN (SELECT cid FROM cte_t))) ")
                                    : QStringLiteral("-- admin filter ");
    QString joins;
    // Row 0 is the entry for all, so a real choice starts at index 1. The chosen case uses an
    // inner join to filter, the other a left join to keep groups without a cathedra. This join
    // comes before the faculty one in both cases, because that one reads c.faculty.
    if (cxCbxCath->currentIndex() >= 1)
        joins += xp::format(QStringLiteral("JOIN cathedras c ON (gn.idcathedra = c.idcathedra) AND c.idcathedra = %d "),
                            {GetSelectedKey(cxCbxCath, 0)});
    else
        joins += QStringLiteral("LEFT JOIN cathedras c ON gn.idcathedra = c.idcathedra ");
    if (cxCbxFacult->currentIndex() >= 1)
        joins += xp::format(QStringLiteral("JOIN faculty f ON f.idfaculty = COALESCE(gn.idfaculty, c.faculty) "
                                           "AND COALESCE(gn.idfaculty, c.faculty) = %d "),
                            {GetSelectedKey(cxCbxFacult, 0)});
    // The groups whose lessons (or whose subgroups' lessons) meet the period.
    const QString sql = QStringLiteral("WITH cte_t AS (SELECT cid FROM teachers WHERE mid = %0:d AND cid > 0),\r\n"
                                       "cte_s AS (SELECT DISTINCT vs.owner_gid AS gid FROM vw_schedule vs\r\n"
                                       "  WHERE %2:s\r\n  ")
                        + restriction
                        + QStringLiteral("\r\n)\r\n"
                                         "SELECT DISTINCT gh.gid, gh.name, substring(gh.name from '^[0-9]+')::integer AS num\r\n"
                                         "  FROM group_history gh\r\n"
                                         "  JOIN groupname gn ON gn.gid = gh.gid AND gn.cid = -1 AND gn.ideducationlevel > 0\r\n  ")
                        + joins
                        + QStringLiteral("\r\n WHERE gh.school_year = %1:d AND gh.gid IN (SELECT gid FROM cte_s)\r\n"
                                         " ORDER BY 3, 2");
    // The period is handed over as an argument and not glued into the template, while the joins
    // were formatted beforehand. Sorting goes by the leading number and then by name, so "9А"
    // comes before "10Б", which plain text order would reverse; names without a leading number
    // follow last.
    return xp::format(sql, {journalUser(), GetSelectedKey(YearEdit, 0), PeriodConditionSQL()});
}

QString TxpqdmJournalForm::DisciplinesSQL() const
{
    QString period;
    QString month;
    if (DateMode()) {
        period = QStringLiteral("v.lesson_date = ") + SqlDateLiteral(BegDateEdit->Date());
    } else {
        period = QStringLiteral("v.trmid = ") + QString::number(GetSelectedKey(TrimestrEdit, 0));
        // The month fragment is written for the journal table, whose column is lessonfulldate.
        // This query reads vw_schedule, so both occurrences of the name are replaced. The match is
        // case-sensitive and relies on the lower-case spelling in MonthConditionSQL.
        month = MonthFilterSQL().replace(QStringLiteral("lessonfulldate"), QStringLiteral("v.lesson_date"));
    }
    const QString restriction =
        RestrictedUser() ? QStringLiteral("  AND ((%0:d = ANY(s.teacher_mid)) OR (s.cid IN (SELECT cid FROM teachers WHERE mid = "
                                          "%0:d AND cid > 0))) ")
                               + QStringLiteral("\r\n")
                         : QString();
    // The exclusion by summary_group is repeated in LessonsSQL, CellsSQL, the teacher list and
    // LoadLessonFacts. They have to agree; otherwise a discipline could be offered whose lessons
    // the journal then leaves out, or facts listed for lessons that have no column.
    const QString sql = QStringLiteral("SELECT c.cid, concat(c.title, ' ', c.course_index) AS title\r\n"
                                       "  FROM vw_schedule v\r\n"
                                       "  JOIN qdm_schedule s ON s.sheid = v.sheid\r\n"
                                       "  JOIN courses c ON c.cid = v.cid\r\n"
                                       "  LEFT JOIN eventtools e ON e.typeid = s.pair_type_id\r\n"
                                       "  LEFT JOIN processes p ON p.pid = e.processtypeid\r\n"
                                       " WHERE v.owner_gid = %1:d AND coalesce(p.summary_group, 0) NOT IN (2, 3, 6)\r\n"
                                       "   AND %2:s\r\n")
                        + restriction + month
                        + QStringLiteral(" GROUP BY c.cid, c.title, c.course_index\r\n ORDER BY c.title, c.cid");
    return xp::format(sql, {journalUser(), GetSelectedKey(ClassNameEdit, 0), period});
}

QString TxpqdmJournalForm::SubGroupsSQL() const
{
    qint32 group = qint32(GetSelectedKey(ClassNameEdit, 0));
    // The chosen group may itself be a subgroup, so its owner is looked up first; a group without
    // an owner stands for itself, as does one that is not found. The query then returns groups
    // that have lessons of this course in the period and differ from their owner. No row means the
    // course is not split.
    const int owner = journalInt(QStringLiteral("SELECT coalesce(nullif(owner_gid, 0), gid) FROM groupname WHERE gid = ")
                                     + QString::number(group),
                                 group);
    QString period = PeriodConditionSQL();
    if (DateMode())
        period += QStringLiteral("\r\n");
    return xp::format(QStringLiteral("SELECT DISTINCT vs.gid, coalesce(nullif(trim(g.shortname), ''), g.name) AS name\r\n"
                                     "  FROM vw_schedule vs\r\n  JOIN groupname g ON g.gid = vs.gid\r\n"
                                     " WHERE vs.cid = %0:d AND vs.cid > 0 AND %1:s\r\n"
                                     "   AND vs.owner_gid = %2:d AND vs.gid <> vs.owner_gid\r\n ORDER BY 2"),
                      {GetSelectedKey(PredmetEdit, 0), period, owner});
}

QString TxpqdmJournalForm::LessonsSQL() const
{
    // The journal table holds a row per learner and lesson; grouping folds them into one row per
    // lesson, which becomes a pair of columns. A value that differs between rows of one lesson
    // would split the group and yield that lesson twice, so further per-learner fields must be
    // aggregated. The three special mid values are summary rows and must not produce columns.
    const QString sql = QStringLiteral(
        "SELECT journal.instance, journal.sheid, journal.part, array_to_string(journal.sheids, ',') AS extra_sheids,\r\n"
        "       journal.gid, coalesce(nullif(trim(g.shortname), ''), xp_fget_group_name(journal.gid, sy.y)) AS group_title,\r\n"
        "       min(journal.LessonID) AS LessonID, journal.LessonDate, journal.LessonFullDate, journal.LessonUnixDate,\r\n"
        "       journal.LessonTypeID, journal.LessonTitleID, journal.HolidayChangeDate, journal.holidayname, journal.otitle,\r\n"
        "       coalesce((SELECT max(m.iscontrol) FROM qdm_schedule_modules m\r\n"
        "                  WHERE m.sheid = journal.sheid AND m.week_id = journal.instance), 0) AS iscontrol,\r\n"
        "       journal.start_time,\r\n"
        "       CASE WHEN %0:d = ANY(journal.TeacherMid) OR %0:d IN (coalesce(gn.class_teacher, 0), "
        "coalesce(gn.class_teacher2, 0))\r\n"
        "            THEN 1 ELSE 0 END AS teacher_edit,\r\n"
        "       coalesce(e.processtypeid, 0) AS processtypeid, left(coalesce(e.alias, ''), 3) AS alias,\r\n"
        "       journal.LessonHomeWork AS lessonhomework, journal.ChangeComments,\r\n"
        "       CASE WHEN EXISTS (SELECT 1 FROM qdm_sh_absence_or_presence_confirmation c\r\n"
        "                          WHERE c.sheid = journal.sheid AND c.week_id = journal.instance) THEN 1 ELSE 0 END AS confirmed\r\n"
        "  FROM journal\r\n"
        "  JOIN LATERAL (SELECT xp_fget_cur_school_year(journal.LessonFullDate) AS y) sy ON sy.y IS NOT NULL\r\n"
        "  LEFT JOIN groupname g ON g.gid = journal.gid\r\n"
        "  LEFT JOIN groupname gn ON gn.gid = %1:s\r\n"
        "  LEFT JOIN eventtools e ON e.typeid = journal.LessonTypeID\r\n"
        "  LEFT JOIN processes p ON p.pid = e.processtypeid\r\n"
        " WHERE journal.sheid > 0 AND journal.gid > 0 AND journal.mid NOT IN (9999999, 999999, 99999)\r\n"
        "   AND coalesce(p.summary_group, 0) NOT IN (2, 3, 6) %2:s %3:s\r\n"
        " GROUP BY journal.instance, journal.sheid, journal.part, journal.sheids, journal.gid, g.shortname, sy.y,\r\n"
        "          journal.LessonDate, journal.LessonFullDate, journal.LessonUnixDate, journal.LessonTypeID,\r\n"
        "          journal.LessonTitleID, journal.HolidayChangeDate, journal.holidayname, journal.otitle,\r\n"
        "          journal.start_time, journal.TeacherMid, gn.class_teacher, gn.class_teacher2, e.processtypeid, e.alias,\r\n"
        "          journal.LessonHomeWork, journal.ChangeComments\r\n"
        " ORDER BY journal.LessonFullDate, journal.LessonUnixDate, journal.start_time, journal.part, iscontrol");
    // The fragment is shared in form with CellsSQL, where the three special mid values must pass
    // the teacher test so the summary figures survive. In this query the main condition has
    // already removed them.
    const QString teacher = FOnlyOwnLessons ? QStringLiteral(" and (") + QString::number(journalUser())
                                                  + QStringLiteral(" = Any(journal.TeacherMid) or mid IN (9999999, 999999, 99999))")
                                            : QString();
    // The group key is inserted as text after an equals sign, so an empty key has to become 0 to
    // keep the SQL valid. The optional teacher and month fragments start with "and" and may be
    // empty, which leaves the condition before them complete.
    return xp::format(sql, {journalUser(), FGroupKeyText.isEmpty() ? QStringLiteral("0") : FGroupKeyText, teacher,
                            MonthFilterSQL()});
}

QString TxpqdmJournalForm::CellsSQL() const
{
    // Returns one row per cell. Rows with sheid of 0 or less hold term and year figures; they
    // bypass the teacher and month limits, which apply to lessons. The "1 = 1" gives the optional
    // fragments, which begin with "and", something to attach to.
    const QString sql = QStringLiteral(
        "SELECT journal.mid, journal.student, journal.is_male, journal.ClassName, journal.sheid, journal.instance,\r\n"
        "       array_to_string(journal.sheids, ',') AS extra_sheids, journal.part, journal.start_time, journal.gid,\r\n"
        "       journal.LessonID, journal.LessonDate, journal.LessonFullDate, journal.LessonUnixDate, journal.LessonTypeID,\r\n"
        "       journal.LessonTitleID, journal.LessonHomeWork, journal.LessonWorkCount, journal.TeacherMid,\r\n"
        "       journal.HolidayChangeDate, journal.holidayname, journal.otitle, journal.ChangeComments, journal.GradeType,\r\n"
        "       CASE WHEN journal.mid = 9999999 THEN CASE WHEN trim(journal.grade) = '0' THEN '' ELSE trim(journal.grade) END\r\n"
        "            ELSE journal.grade END AS grade,\r\n"
        "       journal.gradecomment, journal.lessonactivity, journal.grademid, journal.gradedate, journal.changemid,\r\n"
        "       journal.changeteacher, journal.changecid, journal.changecourse, journal.changedel, journal.in_out,\r\n"
        "       journal.transfer_date, journal.transfer_cause, journal.rfidid,\r\n"
        "       CASE WHEN %0:d = ANY(journal.TeacherMid) OR %0:d IN (coalesce(gn.class_teacher, 0), "
        "coalesce(gn.class_teacher2, 0))\r\n"
        "            THEN '1' ELSE '0' END AS teacher_edit,\r\n"
        "       CASE WHEN journal.ChangeComments <> '' THEN 1 ELSE 0 END AS isChangeComments,\r\n"
        "       CASE WHEN journal.holidayname <> '' AND journal.HolidayChangeDate = '' THEN 1 ELSE 0 END AS isholiday_with_nocarry,\r\n"
        "       CASE WHEN journal.holidayname <> '' AND journal.HolidayChangeDate <> '' THEN 1 ELSE 0 END AS isholiday_with_carry,\r\n"
        "       CASE WHEN journal.in_out <> '' THEN 1 ELSE 0 END AS isout\r\n"
        "  FROM journal\r\n"
        "  LEFT JOIN groupname gn ON gn.gid = %1:s\r\n"
        "  LEFT JOIN eventtools e ON e.typeid = journal.LessonTypeID\r\n"
        "  LEFT JOIN processes p ON p.pid = e.processtypeid\r\n"
        " WHERE coalesce(p.summary_group, 0) NOT IN (2, 3, 6)\r\n"
        "   AND (journal.sheid <= 0 OR (1 = 1 %2:s %3:s))\r\n"
        " ORDER BY CASE journal.mid WHEN 9999999 THEN 1 WHEN 999999 THEN 2 WHEN 99999 THEN 3 ELSE 0 END,\r\n"
        "          journal.is_male DESC, journal.Student, journal.LessonID");
    // Learners are sorted ahead of the three summary rows, and that order matters:
    // FindOrAddLearnerRow adds and numbers rows as they arrive, so a summary row placed earlier
    // would take up a number. LessonsSQL must be given the same teacher and month limits, or cells
    // would arrive for lessons without a column.
    const QString teacher = FOnlyOwnLessons ? QStringLiteral(" and (") + QString::number(journalUser())
                                                  + QStringLiteral(" = Any(journal.TeacherMid) or mid IN (9999999, 999999, 99999))")
                                            : QString();
    return xp::format(sql, {journalUser(), FGroupKeyText.isEmpty() ? QStringLiteral("0") : FGroupKeyText, teacher,
                            MonthFilterSQL()});
}

QString TxpqdmJournalForm::ClosedSheetSQL() const
{
    // Yields one TRUE row when a closed root sheet exists for the course, group and term, and no
    // row otherwise. The keys come from PrepareJournalParams, which has to run first; course and
    // group fall back to 0 when empty.
    return QStringLiteral("SELECT TRUE FROM journalcertification jc JOIN vw_schedule v ON v.sheid = jc.f_qdm_schedule "
                          "WHERE jc.cid = ")
           + (FCourseKeyText.isEmpty() ? QStringLiteral("0") : FCourseKeyText)
           + QStringLiteral(" AND jc.closed = 1 AND jc.root_jcid IS NULL AND v.main_gid = ")
           + (FGroupKeyText.isEmpty() ? QStringLiteral("0") : FGroupKeyText) + QStringLiteral(" AND v.trmid = ")
           + FTermKeyText + QStringLiteral(" LIMIT 1");
}

// --- loading -----------------------------------------------------------------------------

bool TxpqdmJournalForm::CheckSelection()
{
    // Checks run in the order period, discipline, group, and stop at the first gap, so the user
    // gets one message and the focus lands on the control to fill in.
    if (DateMode()) {
        const QDate d = BegDateEdit->Date();
        if (!d.isValid() || xp::dateToDays(d) < 10) {
            BegDateEdit->setFocus();
            program_messages::Warning(QStringLiteral("Укажите дату."));
            return false;
        }
    } else if (TrimestrEdit->currentIndex() < 0 || GetSelectedKey(TrimestrEdit, 0) <= 0) {
        TrimestrEdit->setFocus();
        program_messages::Warning(QStringLiteral("Укажите учебный период."));
        return false;
    }
    if (PredmetEdit->currentIndex() < 0 || GetSelectedKey(PredmetEdit, 0) <= 0) {
        PredmetEdit->setFocus();
        program_messages::Warning(QStringLiteral("Укажите дисциплину"));
        return false;
    }
    if (ClassNameEdit->currentIndex() < 0 || GetSelectedKey(ClassNameEdit, 0) <= 0) {
        ClassNameEdit->setFocus();
        program_messages::Warning(QStringLiteral("Укажите группу."));
        return false;
    }
    return true;
}

void TxpqdmJournalForm::PrepareJournalParams()
{
    FCourseKeyText = GetSelectedKeyStr(PredmetEdit);
    if (!FCourseKeyText.isEmpty())
        FCourseTitle = journalString(QStringLiteral("SELECT title FROM courses WHERE cid = ") + FCourseKeyText);
    else
        FCourseTitle = PredmetEdit->currentText();
    // The subgroup combo counts only when it is shown. Its first entry carries the key of the
    // whole group, so leaving it on that entry loads everyone. isVisibleTo is used because
    // isVisible would also answer false while the form itself is not on screen yet.
    FGroupKeyText = cbSubGroup->isVisibleTo(this) && cbSubGroup->currentIndex() >= 0 ? GetSelectedKeyStr(cbSubGroup)
                                                                                    : GetSelectedKeyStr(ClassNameEdit);
    FGroupName = journalString(xp::format(QStringLiteral("select xp_fget_group_name(%d, %d)"),
                                          {GetSelectedKey(ClassNameEdit, 0), GetSelectedKey(YearEdit, 0)}));
    // The argument is an SQL expression and not necessarily a number: term mode passes the key,
    // date mode a function call that finds the term of the date. The text is joined with plus
    // signs because xp::format would take the %d inside the date patterns for placeholders.
    auto readTerm = [this](const QString &termKey) {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("select str_to_date(term_begin, '%d.%m.%Y') t_Beg, str_to_date(term_end, '%d.%m.%Y') as t_End "
                           "from terms where trmid = ")
            + termKey);
        FTermBegin = q->Eof() ? QDate() : xp::fieldDate(*q, "t_Beg");
        FTermEnd = q->Eof() ? QDate() : xp::fieldDate(*q, "t_End");
    };
    if (!DateMode()) {
        FTermKey = qint32(GetSelectedKey(TrimestrEdit, 0));
        FTermKeyText = QString::number(FTermKey);
        FTermCaption = TrimestrEdit->currentText();
        FDateLiteral = SqlDateLiteral(xp::today());
        readTerm(FTermKeyText);
    } else {
        const QDate d = BegDateEdit->Date();
        FDateLiteral = SqlDateLiteral(d);
        FTermKey = journalInt(QStringLiteral("SELECT coalesce(max(trmid), 0) FROM terms WHERE ") + FDateLiteral
                              + QStringLiteral(" BETWEEN str_to_date(term_begin, '%d.%m.%Y') AND str_to_date(term_end, "
                                               "'%d.%m.%Y')"));
        // The fill routine gets 0 as its term in date mode, since the date decides there. FTermKey
        // still keeps the term found for that date, because the total columns and the term number
        // need it; if terms overlap, the highest key wins.
        FTermKeyText = QStringLiteral("0");
        FTermCaption = d.toString(QStringLiteral("dd.MM.yyyy"));
        readTerm(QStringLiteral("xp_fget_cur_trim(") + FDateLiteral + u')');
    }
    // Zero-based, with -1 when the database gives no number. The default cannot be 0, which would
    // pass for the first term.
    FTermNumber = journalInt(QStringLiteral("select xp_fget_term_num(") + QString::number(FTermKey) + QStringLiteral(") as f"),
                             -1);
    FControlMode = IsControlEdit->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

void TxpqdmJournalForm::LoadJournal()
{
    // A journal opened from monitoring brings its own keys, so the filters are not questioned. On
    // an ordinary refresh a failed check leaves before the grid is touched, and the journal
    // already on screen stays.
    if (!FOpenedFromMonitoring && !CheckSelection())
        return;
    Grid->BeginUpdate();
    auto progress = std::make_unique<TxpFindIndicatorForm>(this);
    {
        // Runs on a normal end and on an exception alike. The loop is needed because
        // LoadJournalGrid opens a second update level, and an error in between would leave the
        // grid frozen. It also removes the progress window, enables printing and drops the
        // monitoring flag, so the next refresh checks the filters again.
        const auto finish = qScopeGuard([this, &progress] {
            while (Grid->IsUpdating())
                Grid->EndUpdate();
            if (progress) {
                progress->close();
                progress.reset();
            }
            PrintButton->setEnabled(true);
            FOpenedFromMonitoring = false;
        });
        lblTeachers->clear();
        FMarkedCells.clear();
        // Must precede Clear: the records are reachable only through the nodes, and the nodes are
        // gone afterwards.
        FreeGridNodeData();
        Grid->Clear();
        FBandHints.clear();
        ClassNameColumn->setVisible(false);
        QApplication::processEvents();
        progress->setWindowTitle(QStringLiteral("Загрузка..."));
        progress->SetTitle(QStringLiteral("Загрузка..."));
        progress->SetDetail(QStringLiteral("Идет загрузка данных"));
        progress->SetMax(4);
        // The four steps add up as follows: 1 here, 2 once the journal table is filled and
        // filtered, 3 on entry to LoadJournalGrid and 4 near its end. Another step would need a
        // higher maximum.
        progress->SetPosition(1);
        progress->show();
        QApplication::processEvents();
        FPeriodEnd = journalString(QStringLiteral("select coalesce((select convert_from(value, 'utf8') as v from options "
                                                  "where name='educ_periodend'),'01.01.2000') as Dval"));
        if (!QDate::fromString(FPeriodEnd.trimmed(), QStringLiteral("dd.MM.yyyy")).isValid())
            FPeriodEnd = QStringLiteral("01.01.1900");
        PrepareJournalParams();
        // Everything that follows reads the journal table this call fills, so no query on that
        // table may move above it. The parameters have to be prepared just before it, from the
        // current state of the filters.
        dataModule().ExecuteSQL(FillJournalSQL(DateMode(), FTermKeyText, FDateLiteral, FCourseKeyText, FGroupKeyText,
                                              FControlMode));
        FClosedSheet = VariantIsTrue(xp::sqlValue(ClosedSheetSQL()));
        FBlockMessageTick = 0;
        FAdmissionMessageTick = 0;
        // The names are collected before the secrecy and open-lesson filters delete rows, so the
        // list shows the teachers of the whole selection and not just those of the lessons left in
        // the grid.
        lblTeachers->setPlainText(journalString(QStringLiteral(
            "SELECT string_agg(x.fio, E'\\n' ORDER BY x.fio) FROM (SELECT xp_format_fio(p.lastname, p.firstname, "
            "p.patronymic, 0) AS fio FROM people p WHERE p.mid IN (SELECT DISTINCT unnest(journal.TeacherMid) FROM journal "
            "LEFT JOIN eventtools e ON e.typeid = journal.LessonTypeID "
            "LEFT JOIN processes pr ON pr.pid = e.processtypeid "
            "WHERE coalesce(pr.summary_group, 0) NOT IN (2, 3, 6))) x")));
        // A lesson stays when some row of it (plan or fact of the same week) has the flag.
        auto keepFlagged = [](const char *flag) {
            // Rows with sheid of 0 or less are spared, which keeps the term figures. The inner
            // condition sheid > 0 also keeps nulls out of the list; a single null there would make
            // NOT IN match nothing and the filter would have no effect. With both boxes ticked the
            // two deletions run in turn, so a lesson must carry both flags to stay.
            const QString f = QString::fromLatin1(flag);
            return QStringLiteral("DELETE FROM journal WHERE sheid > 0 AND sheid NOT IN (SELECT j.sheid FROM journal j "
                                  "LEFT JOIN qdm_schedule_modules m ON m.sheid = j.sheid AND m.week_id = j.instance "
                                  "LEFT JOIN qdm_sh_module_fact f ON f.sheid = j.sheid AND f.week_id = j.instance "
                                  "WHERE j.sheid > 0 AND (coalesce(m.")
                   + f + QStringLiteral(", false) OR coalesce(f.") + f + QStringLiteral(", false)));");
        };
        if (fltSecret->isChecked())
            dataModule().ExecuteSQL(keepFlagged("issecret"));
        if (fltOpen->isChecked())
            dataModule().ExecuteSQL(keepFlagged("isopen"));
        progress->StepBy(1);
        QApplication::processEvents();
        LoadJournalGrid(progress.get());
    }
    // These steps wait until the block above has ended, with the progress window closed and the
    // grid repainting again. The type filter comes last among them because it hides both lesson
    // columns and rows of the facts list, so both must be loaded.
    LoadLessonFacts();
    LoadMonitoring();
    ApplyProcessTypeFilter();
    PECButton->setEnabled(true);
    UpdateAccess();
}

void TxpqdmJournalForm::LoadJournalGrid(TxpFindIndicatorForm *Progress)
{
    if (Progress)
        Progress->StepBy(1);
    Grid->BeginUpdate();
    // The order is fixed. Rows are given as many cells as there are columns, and grades find their
    // column by name, so the columns must be complete first. Summary rows are added after the
    // loaded ones, since only then is it known which of them the server delivered.
    BuildLessonColumns(LessonsSQL());
    AddTermGradeColumns(FCourseKey, FGroupKeyText.toInt(), FTermKey);
    Grid->ApplyBands(0);
    LoadGradeRows(CellsSQL());
    LoadTermGradeColumns();
    Grid->UpdateView();
    AddServiceRows();
    const QFontMetrics fm(Grid->font());
    // Widths follow the current font: the caption plus some padding, and for the term and year
    // columns also room for two digits. They are measured here because the captions and the font
    // may differ from one load to the next.
    AVGColumn->setWidth(fm.horizontalAdvance(AVGColumn->Caption()->Text() + QStringLiteral("  ")));
    for (int t = 0; t < 4; ++t) {
        ItogColumns[t]->setWidth(fm.horizontalAdvance(ItogColumns[t]->Caption()->Text() + QStringLiteral("  ")));
        ExamColumns[t]->setWidth(fm.horizontalAdvance(ExamColumns[t]->Caption()->Text() + QStringLiteral("  ")));
        TrimestrColumns[t]->setWidth(fm.horizontalAdvance(TrimestrColumns[t]->Caption()->Text() + QStringLiteral("    00")));
    }
    for (TcxTreeListColumn *c : {YearColumn, YearExamColumn, YearTotalColumn})
        c->setWidth(fm.horizontalAdvance(c->Caption()->Text() + QStringLiteral("    00")));
    chkVisibleItog->setChecked(false);
    ApplyVisibleTotals();
    if (Progress)
        Progress->StepBy(1);
    Grid->EndUpdate();
    // The rows were replaced, so the former focused node no longer exists. Focus goes to the first
    // row, if there is one.
    if (TcxTreeListNode *first = Grid->GetFirstNode())
        Grid->SetFocusedNode(first);
}

void TxpqdmJournalForm::clearLessonColumns()
{
    // Column Data is zeroed before the records are destroyed, because GetColumnInfo turns a
    // positive Data value back into a pointer without further checks. Lesson columns carry Kind
    // 666 and pass the test. The bands are then deleted from the end, down to the two permanent
    // ones, so the remaining indexes stay valid.
    for (int i = Grid->GetColumnCount() - 1; i >= 0; --i) {
        TcxTreeListColumn *c = Grid->Columns().GetColumn(i);
        TColumnInfo *info = GetColumnInfo(c);
        if (info && info->Kind > 665)
            c->setData(0);
    }
    m_columnInfos.clear();
    while (Grid->Bands().Count() > 2)
        Grid->Bands().Delete(Grid->Bands().Count() - 1);
    Grid->ApplyBands(0);
    FFirstLessonColumn = -1;
}

void TxpqdmJournalForm::BuildLessonColumns(const QString &LessonSQL)
{
    StudentColumn->Caption()->setMultiline(true);
    clearLessonColumns();
    // A day and month such as "00.00" plus a little space sets the width, so lesson columns are
    // equally wide whatever digits they show.
    const int width = QFontMetrics(Grid->font()).horizontalAdvance(QStringLiteral("00.00   "));
    const bool subgroups = cbSubGroup->isVisibleTo(this);
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(LessonSQL);
    for (; !q->Eof(); q->Next()) {
        const QString carried = xp::fieldText(*q, "HolidayChangeDate");
        // A lesson moved because of a holiday is headed by the date it was carried to; otherwise
        // by its own date.
        const QString caption = carried.isEmpty() ? xp::fieldText(*q, "LessonDate") : carried;
        // The name is the link between a column and its grades: week instance 12 and sheid 345
        // give "c12c345", and LoadGradeRows builds the same text to find the column. The letter
        // between the numbers keeps 12 and 345 apart from 1 and 2345. A change here must be made
        // there too.
        const QString name = QStringLiteral("c") + xp::fieldText(*q, "instance") + u'c' + xp::fieldText(*q, "sheid");
        const QString holiday = xp::fieldText(*q, "holidayname");
        const QDate lessonDate = xp::fieldDate(*q, "LessonFullDate");
        TcxTreeListBand *band = Grid->Bands().Add();
        band->Caption()->setGlyph(DrawLessonTypeGlyph(36, !holiday.isEmpty(), xp::fieldInt(*q, "LessonTypeID")));
        band->Caption()->setText(xp::fieldText(*q, "alias"));
        band->Caption()->setAlignHorz(taCenter);
        QString title = xp::fieldText(*q, "otitle");
        if (subgroups)
            title = xp::fieldText(*q, "group_title") + QStringLiteral(", ") + title;
        const QDate periodEnd = QDate::fromString(FPeriodEnd, QStringLiteral("dd.MM.yyyy"));
        // The closing day itself counts as closed, which matches the cells: they are editable only
        // for lessons later than that day.
        const QString closed = lessonDate.isValid() && periodEnd.isValid() && lessonDate <= periodEnd
                                   ? QStringLiteral(". Период закрыт по ") + FPeriodEnd + u'.'
                                   : QString();
        const QString change = xp::fieldText(*q, "ChangeComments");
        // A holiday name comes before a change note, and that before the ordinary title. The
        // closed-period sentence is added to whichever was taken.
        FBandHints.append({band, (!holiday.isEmpty() ? holiday : !change.isEmpty() ? change : title) + closed});

        // Reads the query's current row through a reference, so it must be called before q moves
        // on. The two columns of a lesson get separate records, because the control flags differ
        // between them.
        auto makeInfo = [&](bool control) {
            auto info = std::make_unique<TColumnInfo>();
            info->Kind = 666;
            info->TeacherEdit = xp::fieldInt(*q, "teacher_edit") > 0;
            info->Confirmed = xp::fieldInt(*q, "confirmed") != 0;
            info->Gid = xp::fieldInt(*q, "gid");
            info->GroupTitle = xp::fieldText(*q, "group_title");
            info->Sheid = xp::fieldInt(*q, "sheid");
            info->Instance = xp::fieldInt(*q, "instance");
            info->LessonDate = lessonDate;
            info->LessonType = xp::fieldInt(*q, "LessonTypeID");
            info->ProcessType = xp::fieldInt(*q, "processtypeid");
            info->Homework = xp::fieldText(*q, "lessonhomework");
            info->ExtraSheids = xp::fieldText(*q, "extra_sheids");
            info->IsControlColumn = control;
            // Set just for the control column of a lesson that has a control.
            // ApplyProcessTypeFilter needs it to avoid revealing empty control columns when it
            // makes a type visible again.
            info->IsControlLesson = control && xp::fieldInt(*q, "iscontrol") != 0;
            return info;
        };
        auto addColumn = [&](bool control) {
            TcxTreeListColumn *c = Grid->CreateColumn(band);
            auto info = makeInfo(control);
            c->setName(control ? name + QStringLiteral("_ctl") : name);
            c->Caption()->setText(control ? QStringLiteral("РК") : caption);
            c->Caption()->setAlignHorz(taCenter);
            c->DataBinding()->setValueType(QStringLiteral("String"));
            c->Properties()->Alignment()->setHorz(taCenter);
            c->setWidth(width);
            c->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
            if (!info->Homework.trimmed().isEmpty())
                c->Styles()->setHeader(QStringLiteral("cxDZStyle"));
            // The control column is created for each lesson and merely hidden when there is no
            // control, so the pair is always complete and the second column can be addressed by
            // its name.
            if (control)
                c->setVisible(info->IsControlLesson);
            if (control)
                c->Properties()->setOnValidate([this](TcxTreeListColumn *col, QWidget *e, QVariant &v, QString &t,
                                                      bool &err) { ValidateControlCell(col, e, v, t, err); });
            else
                c->Properties()->setOnValidate([this](TcxTreeListColumn *col, QWidget *e, QVariant &v, QString &t,
                                                      bool &err) { ValidateGradeCell(col, e, v, t, err); });
            c->setOnHeaderClick([this](TcxTreeListColumn *col) {
                Guard(QStringLiteral("JournalHeaderClick"), [this, col] { JournalHeaderClick(col); });
            });
            // The column gets a bare pointer while m_columnInfos owns the record. The pointer is
            // taken before the move; it stays valid as the vector grows, since only the owning
            // pointers are relocated and not the records.
            c->setData(reinterpret_cast<qintptr>(info.get()));
            m_columnInfos.push_back(std::move(info));
            return c;
        };
        band->setOnHeaderClick([this](TcxTreeListBand *b) {
            Guard(QStringLiteral("JournalHeaderClick"), [this, b] { JournalHeaderClick(b->getColumn(0)); });
        });
        TcxTreeListColumn *grade = addColumn(false);
        // Remembers where the lessons begin, as a cell index: the item index of the first grade
        // column minus one. It stays -1 when there is no lesson, and FindOrAddLearnerRow then
        // skips its loop over lesson cells.
        if (FFirstLessonColumn == -1)
            FFirstLessonColumn = grade->GetItemIndex() - 1;
        addColumn(true);
    }
    Grid->ApplyBands(0);
}

void TxpqdmJournalForm::deliveredService(qint32 Key)
{
    // Takes the negated key, as FindOrAddLearnerRow stores it. The three flags tell AddServiceRows
    // which summary rows still have to be added, and their order is that of its table.
    if (Key == -9999999)
        m_serviceDelivered[0] = true;
    else if (Key == -999999)
        m_serviceDelivered[1] = true;
    else if (Key == -99999)
        m_serviceDelivered[2] = true;
}

void TxpqdmJournalForm::LoadGradeRows(const QString &CellSQL)
{
    // The lock steps frame the load: BeforeLoad first, AddLesson for the lessons met on the way,
    // then AfterLoad, which reports whether somebody else holds them. When no row came back,
    // AfterLoad is not called and FLockedByOthers stays false.
    FLocks->BeforeLoad();
    FLockedByOthers = false;
    m_serviceDelivered[0] = m_serviceDelivered[1] = m_serviceDelivered[2] = false;
    const bool full = FAdminAccess == QStringLiteral("Полный");
    const QDate periodEnd = QDate::fromString(FPeriodEnd, QStringLiteral("dd.MM.yyyy"));
    // The numbers of every term the term-level rows name, in one round trip.
    FTermNumbers.clear();
    {
        // Fetching the term numbers together spares a query for each term-level cell. An instance
        // of 0 means the current term and is replaced by its key here, just as TermColumnOfRow
        // does when it looks the number up.
        const std::unique_ptr<TqdmQuery> t = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("SELECT k.trmid, xp_fget_term_num(k.trmid) AS num FROM (SELECT DISTINCT CASE WHEN "
                           "journal.instance = 0 THEN %d ELSE journal.instance END AS trmid FROM journal "
                           "WHERE journal.sheid <= 0 AND journal.LessonID IN (7, 8, 9)) k"),
            {FTermKey}));
        for (; !t->Eof(); t->Next())
            FTermNumbers.insert(xp::fieldInt(*t, "trmid"), xp::fieldInt(*t, "num"));
    }
    bool anyRow = false;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(CellSQL);
    for (; !q->Eof(); q->Next()) {
        anyRow = true;
        const qint32 sheid = xp::fieldInt(*q, "sheid");
        if (sheid > 0)
            FLocks->AddLesson(sheid);
        TcxTreeListNode *row = FindOrAddLearnerRow(xp::fieldInt(*q, "mid"), xp::fieldText(*q, "student"),
                                                   xp::fieldText(*q, "transfer_cause"), xp::fieldText(*q, "rfidid"),
                                                   xp::fieldText(*q, "ClassName"), xp::fieldDate(*q, "transfer_date"));
        TqdmJournalNodeInfo *node = NodeInfo(row);
        const bool teaches = xp::fieldText(*q, "teacher_edit") == QLatin1String("1");
        // A row becomes editable as soon as one of its records shows that the user teaches the
        // lesson, or at once with full access, and a learner with a transfer cause stays closed.
        // Later records without teaching rights do not take this away, since the rights are
        // evaluated only while the flag is off.
        if (!node->Editable)
            node->Editable = (full || teaches) && node->TransferCause.isEmpty();
        // A period closed up to the term's end closes the row, whatever the
        // record kind (the term-level records come after the lessons).
        if (node->Editable)
            node->Editable = periodEnd.isValid() && FTermEnd.isValid() && periodEnd < FTermEnd;
        const QString grade = xp::fieldText(*q, "grade");
        const int gradeType = xp::fieldInt(*q, "GradeType");
        TcxTreeListColumn *target = nullptr;
        if (sheid > 0) {
            TcxTreeListColumn *gradeColumn = Grid->ColumnByName(QStringLiteral("c") + xp::fieldText(*q, "instance") + u'c'
                                                                + QString::number(sheid));
            // A record whose lesson has no column is passed over. Its learner row has been created
            // by then, so a learner without visible grades still appears in the grid.
            if (!gradeColumn)
                continue;
            TcxTreeListColumn *controlColumn = Grid->ColumnByName(gradeColumn->Name() + QStringLiteral("_ctl"));
            const QDate lessonDate = xp::fieldDate(*q, "LessonFullDate");
            for (TcxTreeListColumn *c : {gradeColumn, controlColumn}) {
                if (!c)
                    continue;
                TqdmJournalCellInfo *cell = node->GetCell(c->GetItemIndex() - 1);
                if (!cell)
                    continue;
                // Both columns of the lesson get the same rights and marks, whatever kind of grade
                // the record holds. Editing needs teaching rights or full access and a lesson date
                // after the closed period; if either date is invalid the cell stays closed.
                cell->Editable = (full || teaches) && lessonDate.isValid() && periodEnd.isValid() && lessonDate > periodEnd;
                cell->LessonDate = lessonDate;
                cell->ChangeComment = xp::fieldInt(*q, "isChangeComments") == 1;
                cell->Out = xp::fieldInt(*q, "isout") == 1;
                cell->HolidayNoCarry = xp::fieldInt(*q, "isholiday_with_nocarry") == 1;
                cell->HolidayWithCarry = xp::fieldInt(*q, "isholiday_with_carry") == 1;
            }
            // Grade type 1 goes to the control column and the rest to the ordinary one, so a
            // lesson can show two grades for the same learner.
            target = gradeType == 1 ? controlColumn : gradeColumn;
        } else {
            // For term-level records LessonID says what kind of figure it is and instance which
            // term it belongs to. The three term kinds pass the column of the first term, and
            // TermColumnOfRow moves on to the right one. An unknown LessonID leaves the target
            // null and the record is skipped.
            switch (xp::fieldInt(*q, "LessonID")) {
            case 1: target = YearColumn; break;
            case 2: target = YearExamColumn; break;
            case 3: target = YearTotalColumn; break;
            case 7: target = TermColumnOfRow(TrimestrColumns[0], xp::fieldInt(*q, "instance")); break;
            case 9: target = TermColumnOfRow(ExamColumns[0], xp::fieldInt(*q, "instance")); break;
            case 8: target = TermColumnOfRow(ItogColumns[0], xp::fieldInt(*q, "instance")); break;
            case 11: target = DopuskColumn; break;
            case 99: target = AVGColumn; break;
            default: break;
            }
        }
        if (!target)
            continue;
        if (target == DopuskColumn) {
            // The database sends the admission as the words True or False. Any other text changes
            // nothing, so a new row keeps the false that FindOrAddLearnerRow put there.
            if (grade == QLatin1String("True"))
                row->setValue(target->GetItemIndex(), true);
            else if (grade == QLatin1String("False"))
                row->setValue(target->GetItemIndex(), false);
        } else if (target == AVGColumn) {
            row->setValue(target->GetItemIndex(), LocalizeDecimalSeparator(grade));
        } else {
            row->setValue(target->GetItemIndex(), grade);
        }
        if (sheid > 0) {
            if (TqdmJournalCellInfo *cell = node->GetCell(target->GetItemIndex() - 1)) {
                // On a holiday that was not moved, the cell's comment is the holiday's name and
                // takes the place of the grade comment. Author and date are stored only with a
                // grade, so an empty cell names no author.
                if (cell->HolidayNoCarry)
                    cell->Comment = xp::fieldText(*q, "holidayname");
                else
                    cell->Comment = xp::fieldText(*q, "gradecomment");
                cell->Activity = qint16(xp::fieldInt(*q, "lessonactivity"));
                if (!grade.isEmpty()) {
                    cell->GradeAuthor = xp::fieldInt(*q, "grademid");
                    cell->GradeDate = xp::fieldDateTime(*q, "gradedate");
                }
            }
        }
    }
    if (anyRow) {
        const TRangeLockCheck check = FLocks->AfterLoad(true, &program_messages::Information);
        FLockedByOthers = check.LockedByOthers;
    }
}

TcxTreeListNode *TxpqdmJournalForm::FindOrAddLearnerRow(qint32 Key, const QString &Name, const QString &TransferCause,
                                                        const QString &Card, const QString &ClassName,
                                                        const QDate &TransferDate)
{
    // The three summary keys are turned negative. A test for a key above zero then tells learners
    // from summary rows, as ShowLearnerCard and the numbering below do.
    if (Key == 99999 || Key == 999999 || Key == 9999999) {
        Key = -Key;
        deliveredService(Key);
    }
    int position = 0;
    TcxTreeListNode *firstEmpty = nullptr;
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
        TqdmJournalNodeInfo *info = NodeInfo(n);
        if (!info) {
            firstEmpty = n;
            break;
        }
        // Counts the rows that already have a record, so with 24 of them a new learner gets number
        // 25. This gives gap-free numbers because learners arrive before the summary rows. A row
        // without a record ends the search, and the new row is inserted in front of it.
        ++position;
        if (info->Key == Key)
            return n;
    }
    TcxTreeListNode *row = firstEmpty ? Grid->Insert(firstEmpty) : Grid->Add();
    row->setValue(DopuskColumn->GetItemIndex(), false);
    auto *info = new TqdmJournalNodeInfo;
    info->Key = Key;
    info->KeyCopy = Key;
    info->TransferCause = TransferCause;
    info->TransferDate = TransferDate;
    info->Card = Card;
    // The node now refers to the record, which must be deleted when the node goes:
    // FreeGridNodeData does so before the grid is cleared. Data is untyped, so a node of this grid
    // may hold no other type than the one NodeInfo casts to.
    row->setData(info);
    row->setValue(StudentColumn->GetItemIndex(), Name);
    if (!ClassName.isEmpty()) {
        row->setValue(ClassNameColumn->GetItemIndex(), ClassName);
        // The class column stays hidden until a record brings a class name. LoadJournal hides it
        // again at the start of each load.
        ClassNameColumn->setVisible(true);
    }
    info->SetCellCount(Grid->GetColumnCount());
    info->Editable = false;
    if (Key > 0) {
        row->setValue(NumColumn->GetItemIndex(), position + 1);
        if (FFirstLessonColumn >= 0)
            for (int i = FFirstLessonColumn; i < info->CellCount(); ++i) {
                TqdmJournalCellInfo *c = info->GetCell(i);
                c->Editable = c->ChangeComment = c->Out = c->HolidayNoCarry = c->HolidayWithCarry = false;
            }
    }
    return row;
}

void TxpqdmJournalForm::AddServiceRows()
{
    // Each summary row the server did not deliver, in the order and under
    // the names of the delivered ones, so each figure stands under its name.
    const std::pair<qint32, const char *> rows[] = {
        {-9999999, "Кол-во отсутствующих"}, {-999999, "Кол-во оценок"}, {-99999, "Ср. балл"}};
    for (int i = 0; i < 3; ++i) {
        if (m_serviceDelivered[i])
            continue;
        TcxTreeListNode *row = Grid->Add();
        auto *info = new TqdmJournalNodeInfo;
        info->Key = rows[i].first;
        info->KeyCopy = rows[i].first;
        // A deliberately early date: it is valid, yet HasTransferDate rejects it, so a summary row
        // never counts as a transferred learner.
        info->TransferDate = QDate(1913, 1, 1);
        info->SetCellCount(Grid->GetColumnCount());
        row->setData(info);
        row->setValue(StudentColumn->GetItemIndex(), QString::fromUtf8(rows[i].second));
        row->setValue(DopuskColumn->GetItemIndex(), xp::varNull());
        m_serviceDelivered[i] = true;
    }
}

TcxTreeListColumn *TxpqdmJournalForm::TermColumnOfRow(TcxTreeListColumn *Base, qint32 TermKey)
{
    if (!Base)
        return nullptr;
    if (Base == DopuskColumn)
        return Base;
    // The number is taken from the map filled by LoadGradeRows, with one query as a fallback whose
    // result is remembered. Numbers outside 0 to 3 have no column and give null.
    const qint32 key = TermKey == 0 ? FTermKey : TermKey;
    auto it = FTermNumbers.find(key);
    if (it == FTermNumbers.end())
        it = FTermNumbers.insert(
            key, journalInt(QStringLiteral("select xp_fget_term_num(") + QString::number(key) + QStringLiteral(") as f"), -1));
    const int n = it.value();
    if (n < 0 || n > 3 || Base->GetItemIndex() + 3 * n >= Grid->GetColumnCount())
        return nullptr;
    TcxTreeListBand *totals = Grid->Bands().GetItem(1);
    int position = -1;
    for (int i = 0; i < totals->GetColumnCount(); ++i)
        if (totals->getColumn(i) == Base)
            position = i;
    if (position < 0 || position + 3 * n >= totals->GetColumnCount())
        return nullptr;
    // Steps through the band in groups of three. Exam1Column is at position 2; for the third term
    // n is 2, and 2 + 3 * 2 = 8 is Exam3Column. The position is searched within the totals band,
    // so it does not depend on how the grid numbers its columns overall.
    return totals->getColumn(position + 3 * n);
}

QString TxpqdmJournalForm::LocalizeDecimalSeparator(const QString &Value)
{
    QString out = Value;
    const QChar sep = xp::formatSettings().decimalSeparator;
    // Accepts either separator and writes the one from the format settings, so "4.25" becomes
    // "4,25" where a comma is set. With two separators in the text both would be replaced.
    for (QChar &c : out)
        if (c == u'.' || c == u',')
            c = sep;
    return out;
}

void TxpqdmJournalForm::ApplyProcessTypeFilter()
{
    const qint64 p = GetSelectedKey(ProcessTypeEdit, 0);
    for (int i = 0; i < Grid->GetColumnCount(); ++i) {
        TcxTreeListColumn *c = Grid->Columns().GetColumn(i);
        TColumnInfo *info = GetColumnInfo(c);
        if (!info)
            continue;
        // Columns without a record, such as name and totals, were skipped above and keep their
        // visibility. For lesson columns key 0 means no type limit, and a control column also
        // needs an actual control.
        c->setVisible((p == 0 || p == info->ProcessType) && (!info->IsControlColumn || info->IsControlLesson));
    }
    for (int b = 2; b < Grid->Bands().Count(); ++b) {
        TcxTreeListBand *band = Grid->Bands().GetItem(b);
        // The grade column is the first in its band and depends on the type alone, so it speaks
        // for the whole lesson. Hiding the band as well avoids an empty header with a picture.
        band->setVisible(band->GetColumnCount() > 0 && band->getColumn(0)->Visible());
    }
    Grid->ApplyBands(0);
    for (TcxTreeListNode *n = cxGridRightPart->GetFirstNode(); n; n = n->GetNextSibling()) {
        n->SetVisible(true);
        if (TqdmRigtPartJournalNodeInfo *info = RightPartInfo(n))
            if (p > 0 && info->ProcessType != p)
                n->SetVisible(false);
    }
}

QPixmap TxpqdmJournalForm::DrawLessonTypeGlyph(int Size, bool Holiday, qint32 LessonType)
{
    if (Holiday)
        return QPixmap(QStringLiteral(":/journal/eth.png")).scaled(Size, Size);
    if (!qryBmp)
        qryBmp = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT typeid, COALESCE(Length(bmp), 0) AS len, bmp FROM EventTools"));
    if (LessonType > 0) {
        // The data set is shared between calls and may stand anywhere after the last search, so it
        // is rewound first. A type that is missing or has an empty picture ends in the last line,
        // which draws from empty data.
        for (qryBmp->First(); !qryBmp->Eof(); qryBmp->Next()) {
            if (xp::fieldInt(*qryBmp, "typeid") != LessonType)
                continue;
            if (xp::fieldInt(*qryBmp, "len") == 0)
                break;
            return journal_display::LessonTypePicture(qryBmp->FieldByName(u"bmp")->AsBytes(), Size);
        }
    }
    return journal_display::LessonTypePicture(QByteArray(), Size);
}

void TxpqdmJournalForm::LoadLessonFacts()
{
    // Nothing is loaded while the pane is hidden. isVisibleTo ignores whether the form itself is
    // on screen, so a load during opening works as well.
    if (!pnlShModFact->isVisibleTo(this))
        return;
    const QString teacher = FOnlyOwnLessons ? QStringLiteral(" AND ") + QString::number(journalUser())
                                                  + QStringLiteral(" = Any(journal.TeacherMid)")
                                            : QString();
    TcxTreeListNode *focused = cxGridRightPart->GetFocusedNode();
    // Only the position is kept, because the focused node is destroyed by the Clear below.
    const int focusedIndex = focused ? focused->Index() : -1;
    FMarkedCells.clear();
    FreeRightPartNodeData();
    ImageList1->Clear();
    cxGridRightPart->BeginUpdate();
    const auto endUpdate = qScopeGuard([this] { cxGridRightPart->EndUpdate(); });
    cxGridRightPart->Clear();
    // The journal has a row per learner, so the lessons are first reduced to a small temporary
    // table, which the larger query then joins. A leftover from an earlier run is dropped first,
    // and the guard below drops this one even when the query fails.
    dataModule().ExecuteSQL(
        QStringLiteral("DROP TABLE IF EXISTS tmp_sheid_weeks; CREATE TEMPORARY TABLE tmp_sheid_weeks AS "
                       "SELECT DISTINCT journal.sheid, journal.instance AS week_id, journal.LessonDate, "
                       "journal.LessonFullDate, journal.LessonTypeID, journal.LessonTitleID, journal.LessonHomeWork, "
                       "journal.LessonWorkCount, journal.TeacherMid, journal.gid, journal.LessonID, journal.part, "
                       "journal.start_time FROM journal LEFT JOIN eventtools e ON e.typeid = journal.LessonTypeID "
                       "LEFT JOIN processes p ON p.pid = e.processtypeid "
                       "WHERE journal.mid NOT IN (99999, 999999, 9999999) AND journal.sheid <> 0")
        + teacher + MonthFilterSQL() + QStringLiteral(" AND coalesce(p.summary_group, 0) NOT IN (2, 3, 6);"));
    const auto dropTemp = qScopeGuard([] { dataModule().ExecuteSQL(QStringLiteral("drop table if exists tmp_sheid_weeks;")); });
    // Returns one row per lesson and week: DISTINCT ON removes repeats, and each lateral subquery
    // picks at most one row, for facts, plan and homework the one with the highest key. Joining
    // those tables directly would repeat a lesson for each entry. The topic is the fact's own
    // text, else the planned topic, else the title from organizations.
    const QString sql = xp::format(
        QStringLiteral(
            "SELECT t.sheid, t.week_id, t.LessonFullDate, t.start_time, t.part, coalesce(f.sh_mod_fact_id, 0) AS sh_mod_fact_id,\r\n"
            "       CASE WHEN f.sh_mod_fact_id IS NULL THEN 0 ELSE 1 END AS Passed, coalesce(f.event_type, 0) AS event_type,\r\n"
            "       coalesce(f.module_id, 0) AS module_id, coalesce(f.teacher_comments, '') AS teacher_comments,\r\n"
            "       t.LessonTypeID AS event_type_J, t.LessonTitleID AS module_id_J, t.LessonWorkCount AS work_count_J,\r\n"
            "       t.LessonHomeWork AS hw_text_J,\r\n"
            "       coalesce(nullif(f.tema, ''), ctd.title, o.title, '') AS FactTheme,\r\n"
            "       coalesce(nullif(hf.text, ''), hf.task, '') AS hw_text, coalesce(hf.hwid, 0) AS homefactid,\r\n"
            "       coalesce(m.lesson_number, 0) AS lesson_number,\r\n"
            "       CASE WHEN %0:d = ANY(t.TeacherMid) OR %0:d IN (coalesce(gn.class_teacher, 0), coalesce(gn.class_teacher2, 0))\r\n"
            "            THEN 1 ELSE 0 END AS teacher_edit,\r\n"
            "       t.gid AS gid_J, coalesce(h.name, '') AS holidayname,\r\n"
            "       coalesce(nullif(trim(g.shortname), ''), g.name, '') AS group_title,\r\n"
            "       left(coalesce(e.alias, ''), 3) AS typename, e.processtypeid\r\n"
            "  FROM (SELECT DISTINCT ON (sheid, week_id) * FROM tmp_sheid_weeks ORDER BY sheid, week_id) t\r\n"
            "  LEFT JOIN LATERAL (SELECT * FROM qdm_sh_module_fact f WHERE f.sheid = t.sheid AND f.week_id = t.week_id\r\n"
            "                      ORDER BY f.sh_mod_fact_id DESC LIMIT 1) f ON true\r\n"
            "  LEFT JOIN LATERAL (SELECT * FROM qdm_schedule_modules m WHERE m.sheid = t.sheid AND m.week_id = t.week_id\r\n"
            "                      ORDER BY m.sh_mod_id DESC LIMIT 1) m ON true\r\n"
            "  LEFT JOIN course_tema_detail ctd ON ctd.id = m.course_tema_detail\r\n"
            "  LEFT JOIN organizations o ON o.oid = coalesce(nullif(f.module_id, 0), nullif(t.LessonTitleID, 0))\r\n"
            "  LEFT JOIN LATERAL (SELECT * FROM qdm_homework_fact hf WHERE hf.sheid = t.sheid AND hf.week_id = t.week_id\r\n"
            "                      ORDER BY hf.hwid DESC LIMIT 1) hf ON true\r\n"
            "  LEFT JOIN LATERAL (SELECT * FROM holidays h WHERE h.date = t.LessonFullDate ORDER BY h.hid LIMIT 1) h ON true\r\n"
            "  LEFT JOIN groupname g ON g.gid = t.gid\r\n"
            "  LEFT JOIN groupname gn ON gn.gid = %1:s\r\n"
            "  LEFT JOIN eventtools e ON e.typeid = t.LessonTypeID\r\n"
            "  LEFT JOIN processes p ON p.pid = e.processtypeid\r\n"
            " WHERE coalesce(p.summary_group, 0) NOT IN (2, 3, 6)\r\n"
            " ORDER BY t.LessonFullDate, t.start_time, t.part"),
        {journalUser(), FGroupKeyText.isEmpty() ? QStringLiteral("0") : FGroupKeyText});
    const bool full = FAdminAccess == QStringLiteral("Полный");
    const QDate periodEnd = QDate::fromString(FPeriodEnd, QStringLiteral("dd.MM.yyyy"));
    TcxTreeListNode *toFocus = nullptr;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    for (; !q->Eof(); q->Next()) {
        auto *info = new TqdmRigtPartJournalNodeInfo;
        info->Sheid = xp::fieldInt(*q, "sheid");
        info->WeekId = xp::fieldInt(*q, "week_id");
        info->GroupId = xp::fieldInt(*q, "gid_J");
        info->LessonDate = xp::fieldDate(*q, "LessonFullDate");
        info->PlanEventType = xp::fieldInt(*q, "event_type_J");
        TField *pt = q->FindField(QStringLiteral("processtypeid"));
        // A lesson whose type has no process is marked -2, a value no chosen filter key above zero
        // can equal.
        info->ProcessType = pt && !pt->IsNull() ? pt->AsInteger() : -2;
        info->PlanModuleID = xp::fieldInt(*q, "module_id_J");
        info->WorkCount = xp::fieldInt(*q, "work_count_J");
        info->PlanHomework = xp::fieldText(*q, "hw_text_J");
        info->HolidayName = xp::fieldText(*q, "holidayname");
        info->HomeworkFactID = xp::fieldInt(*q, "homefactid");
        info->LessonNumber = xp::fieldInt(*q, "lesson_number");
        const bool holiday = !info->HolidayName.isEmpty();
        qint32 factId = xp::fieldInt(*q, "sh_mod_fact_id");
        const bool passed = xp::fieldInt(*q, "Passed") == 1;
        if (passed && holiday) {
            // A lesson on a holiday was not held: its fact goes.
            dataModule().ExecuteSQL(QStringLiteral("delete from qdm_sh_module_fact where sh_mod_fact_id = ")
                                   + QString::number(factId) + u';');
            factId = 0;
        }
        if (!holiday) {
            info->FactID = factId;
            info->EventType = xp::fieldInt(*q, "event_type");
            info->ModuleID = xp::fieldInt(*q, "module_id");
        }
        // The rule is that of the grade cells, with one addition: a lesson on a holiday cannot be
        // edited at all, since it has no fact to fill in.
        info->Editable = (full || xp::fieldInt(*q, "teacher_edit") > 0) && info->LessonDate.isValid()
                         && periodEnd.isValid() && info->LessonDate > periodEnd && !holiday;
        TcxTreeListNode *row = cxGridRightPart->Add();
        row->setData(info);
        row->setValue(RecordIDColumn->GetItemIndex(), factId);
        row->setValue(GroupNameColumn->GetItemIndex(), xp::fieldText(*q, "group_title"));
        row->setValue(PassedColumn->GetItemIndex(), passed && !holiday);
        // Puts the picture into ImageList1 and stores its index in the hidden column. The list was
        // emptied above together with the rows, so indexes from an earlier load do not survive.
        row->setValue(EvTypeColumnIndex->GetItemIndex(),
                      ImageList1->Add(DrawLessonTypeGlyph(36, holiday, info->PlanEventType)));
        row->setValue(EvTypeColumn->GetItemIndex(), xp::fieldText(*q, "typename"));
        row->setValue(EvDateColumn->GetItemIndex(), info->LessonDate);
        if (!holiday) {
            row->setValue(ShModFactColumn->GetItemIndex(), xp::fieldText(*q, "FactTheme"));
            row->setValue(HWColumn->GetItemIndex(), xp::fieldText(*q, "hw_text"));
            row->setValue(TeacherCommentColumn->GetItemIndex(), xp::fieldText(*q, "teacher_comments"));
        }
        if (FFocusedSheid != 0 && info->Sheid == FFocusedSheid)
            toFocus = row;
    }
    GroupNameColumn->setVisible(cbSubGroup->isVisibleTo(this));
    cxGridRightPart->ApplyBands(0);
    // The old position is restored first, if the list is still long enough. A lesson named by
    // FFocusedSheid overrides it afterwards, so that request wins over the position.
    if (focusedIndex >= 0 && focusedIndex < cxGridRightPart->GetRowsCount())
        cxGridRightPart->SetFocusedNode(cxGridRightPart->getItem(focusedIndex));
    if (toFocus)
        cxGridRightPart->SetFocusedNode(toFocus);
}

void TxpqdmJournalForm::FreeGridNodeData()
{
    // Walks the nodes and nulls each pointer after the delete, so a deletion handler or a second
    // call finds a null and does no harm. The record type must match, since deleting through the
    // wrong type would be undefined.
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNext()) {
        delete NodeInfo(n);
        n->setData(nullptr);
    }
}

void TxpqdmJournalForm::FreeRightPartNodeData()
{
    for (TcxTreeListNode *n = cxGridRightPart->GetFirstNode(); n; n = n->GetNext()) {
        delete RightPartInfo(n);
        n->setData(nullptr);
    }
}

TqdmJournalNodeInfo *TxpqdmJournalForm::NodeInfo(const TcxTreeListNode *Node)
{
    return Node ? static_cast<TqdmJournalNodeInfo *>(Node->Data()) : nullptr;
}

TqdmRigtPartJournalNodeInfo *TxpqdmJournalForm::RightPartInfo(const TcxTreeListNode *Node)
{
    return Node ? static_cast<TqdmRigtPartJournalNodeInfo *>(Node->Data()) : nullptr;
}

TqdmJournalCellInfo *TxpqdmJournalForm::GetCellInfo(TcxTreeListNode *Node, int ColumnIndex) const
{
    TqdmJournalNodeInfo *info = NodeInfo(Node);
    return info ? info->GetCell(ColumnIndex - 1) : nullptr;
}

TColumnInfo *TxpqdmJournalForm::GetColumnInfo(const TcxTreeListColumn *Column) const
{
    // Zero or below means no record. A positive value is taken for a pointer as it stands, so
    // nothing but a record's address may be stored as positive Data of these columns.
    if (!Column || Column->Data() <= 0)
        return nullptr;
    return reinterpret_cast<TColumnInfo *>(qintptr(Column->Data()));
}

QString TxpqdmJournalForm::GetFocusedCellComment(qint32 TermKey) const
{
    TcxTreeListColumn *c = Grid->GetFocusedColumn();
    TcxTreeListNode *n = Grid->GetFocusedNode();
    if (!c || !n)
        return QString();
    // Returns a comment only if the focused column is the term grade column of the given term; the
    // result is empty for other columns, for an unknown term and for a row without a record.
    const int num = journalInt(QStringLiteral("select xp_fget_term_num(") + QString::number(TermKey) + QStringLiteral(") as f"), -1);
    if (num < 0 || num > 3 || c != TrimestrColumns[num])
        return QString();
    TqdmJournalCellInfo *cell = GetCellInfo(n, c->GetItemIndex());
    return cell ? cell->Comment : QString();
}

TcxTreeListNode *TxpqdmJournalForm::FindRowByKey(qint32 Key) const
{
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling()) {
        TqdmJournalNodeInfo *info = NodeInfo(n);
        // The first row without a record ends the search. This follows FindOrAddLearnerRow, which
        // keeps rows with records in front of it.
        if (!info)
            return nullptr;
        if (info->Key == Key)
            return n;
    }
    return nullptr;
}

bool TxpqdmJournalForm::AnyCellEditable(int CellIndex) const
{
    // Expects a cell index, so a caller that holds a column must pass its item index minus one.
    for (TcxTreeListNode *n = Grid->GetFirstNode(); n; n = n->GetNextSibling())
        if (TqdmJournalNodeInfo *info = NodeInfo(n))
            if (TqdmJournalCellInfo *c = info->GetCell(CellIndex); c && c->Editable)
                return true;
    return false;
}

// --- filters -----------------------------------------------------------------------------

void TxpqdmJournalForm::fillYears()
{
    YearEdit->SetEventsLocked(true, false);
    const auto unlock = qScopeGuard([this] { YearEdit->SetEventsLocked(false, false); });
    dataModule().SetComboItemsFromSQL(
        YearEdit, QStringLiteral("SELECT xp_key, name FROM school_year WHERE main IS NULL ORDER BY begdate DESC"), false, false);
    // The blank entry with key 0 goes to the end of the list, so index 0 remains the year with the
    // latest start. InitTermMode relies on that when the current school year is not found.
    YearEdit->addItem(QString(), QVariant(qint64(0)));
    YearEdit->setCurrentIndex(-1);
}

void TxpqdmJournalForm::fillTermsOfYear(bool ByType)
{
    const qint64 year = GetSelectedKey(YearEdit, 0);
    const QString order = ByType ? QStringLiteral(" order by coalesce(term_type_id, 1), str_to_date(term_begin, '%d.%m.%Y')")
                                 : QStringLiteral(" order by term_begin");
    TrimestrEdit->SetEventsLocked(true, false);
    const auto unlock = qScopeGuard([this] { TrimestrEdit->SetEventsLocked(false, false); });
    dataModule().SetComboItemsFromSQL(TrimestrEdit,
                                     QStringLiteral("select trmid, title from terms where year = ") + QString::number(year) + order,
                                     false, false);
    TrimestrEdit->setCurrentIndex(-1);
}

QString TxpqdmJournalForm::facultySQL(bool ShortNames) const
{
    if (!ShortNames)
        return xp::format(QStringLiteral("select idfaculty, faculty from faculty where state='Действующий' or %s order by "
                                         "(For_Sorted_With_Numder4 (faculty)) ;"),
                          {BoolToSqlStr(xpApp().ShowHidenDivisions)});
    return xp::format(QStringLiteral("select idfaculty, coalesce(nullif(\"ShortName\", ''), faculty) from faculty "
                                     "where state='Действующий' or %s "
                                     "order by substring(coalesce(\"ShortName\", '') from '^[0-9]+')::integer nulls last, "
                                     "coalesce(\"ShortName\", ''), faculty"),
                      {BoolToSqlStr(xpApp().ShowHidenDivisions)});
}

void TxpqdmJournalForm::InitTermMode()
{
    // While this flag is set, the faculty, cathedra, year and term handlers return at once, and
    // the steps below run in a chosen order instead of several times over. The group and
    // discipline handlers do not test it, so selecting a group still fills its disciplines. The
    // guard clears the flag on an exception too.
    FFilling = true;
    const auto done = qScopeGuard([this] { FFilling = false; });
    HideSubGroup();
    fillYears();
    const int year = journalInt(QStringLiteral("select xp_fget_cur_school_year(now())"));
    const int yi = journalIndexOfKey(YearEdit, year);
    YearEdit->setCurrentIndex(yi >= 0 ? yi : 0);
    fillTermsOfYear(false);
    const int term = journalInt(QStringLiteral("select xp_fget_cur_trim(") + SqlDateLiteral(FCheckDate) + u')');
    TrimestrEdit->setCurrentIndex(journalIndexOfKey(TrimestrEdit, term));
    FillMonthList();
    journalFillSilently(cxCbxFacult, facultySQL(false), true);
    QString faculty;
    QString cathedra;
    {
        TRegistry reg;
        if (reg.OpenKeyReadOnly(JournalLocalSettingsKey())) {
            faculty = reg.ReadString(QStringLiteral("JFaculty"));
            cathedra = reg.ReadString(QStringLiteral("JCath"));
        }
    }
    int fi = 0;
    if (!faculty.isEmpty() && faculty != QLatin1String("-1")) {
        const int i = journalIndexOfKey(cxCbxFacult, faculty.toLongLong());
        if (i >= 0)
            fi = i;
    }
    // The faculty is selected before FillCathedras because that query filters by it, and the
    // cathedra before FillGroups for the same reason. Saved keys no longer in the lists are
    // ignored, which leaves the first entry.
    cxCbxFacult->setCurrentIndex(fi);
    FillCathedras();
    if (!cathedra.isEmpty() && cathedra != QLatin1String("-1")) {
        const int i = journalIndexOfKey(cxCbxCath, cathedra.toLongLong());
        if (i >= 0)
            cxCbxCath->setCurrentIndex(i);
    }
    FillGroups();
    FillDisciplines();
}

void TxpqdmJournalForm::InitDateMode()
{
    dataModule().CheckConnected();
    FFilling = true;
    const auto done = qScopeGuard([this] { FFilling = false; });
    HideSubGroup();
    // Group and course are copied before the refill, since the handlers it sets off overwrite
    // FGroupKey and FCourseKey with whatever the new lists select. If no key was set yet, the
    // current choice in the combos is used.
    const qint32 keptGroup = FGroupKey;
    qint32 g = FGroupKey > 0 ? FGroupKey : qint32(GetSelectedKey(ClassNameEdit, 0));
    const qint32 c = FCourseKey > 0 ? FCourseKey : qint32(GetSelectedKey(PredmetEdit, 0));
    const QString date = SqlDateLiteral(FCheckDate);
    fillYears();
    // With a group known, its own school year and term are asked for, as they may differ from the
    // general ones for that date; without a group the general calendar decides.
    const int year = g < 1 ? journalInt(QStringLiteral("select xp_fget_cur_school_year(") + date + QStringLiteral("::date)"))
                           : journalInt(xp::format(QStringLiteral("select xp_fget_group_school_year(date %s,%d) as F"),
                                                   {date, g}));
    YearEdit->setCurrentIndex(journalIndexOfKey(YearEdit, year));
    fillTermsOfYear(false);
    const int term = g < 1 ? journalInt(QStringLiteral("select xp_fget_cur_trim(") + date + u')')
                           : journalInt(xp::format(QStringLiteral("select xp_fget_group_trim(date %s,%d) as F"), {date, g}));
    TrimestrEdit->setCurrentIndex(journalIndexOfKey(TrimestrEdit, term));
    FillMonthList();
    journalFillSilently(cxCbxFacult, facultySQL(true), true);
    cxCbxFacult->SetEventsLocked(true, false);
    cxCbxFacult->setCurrentIndex(0);
    cxCbxFacult->SetEventsLocked(false, false);
    FillCathedras();
    FillGroups();
    FillDisciplines();
    // If the old group has no lessons on the new date, the refill picks another one, and that
    // choice is accepted. For example, with 7 kept and 12 selected by FillGroups, g becomes 12. If
    // 7 is still in the list, both keys are equal and 7 stays.
    if (FGroupKey != keptGroup && FGroupKey != 0)
        g = qint32(GetSelectedKey(ClassNameEdit, 0));
    SelectComboByKey(ClassNameEdit, g);
    FGroupKey = qint32(GetSelectedKey(ClassNameEdit, 0));
    SelectComboByKey(PredmetEdit, c);
    FCourseKey = qint32(GetSelectedKey(PredmetEdit, 0));
}

void TxpqdmJournalForm::FillCathedras()
{
    PredmetEdit->clear();
    const qint64 faculty = GetSelectedKey(cxCbxFacult, 0);
    const QString where = faculty > 0 ? QStringLiteral("faculty = ") + QString::number(faculty) + QStringLiteral(" AND ")
                                      : QString();
    const QString sql = QStringLiteral("select idcathedra, coalesce(nullif(\"ShortName\", ''), cathedra) from cathedras where ")
                        + where + QStringLiteral("cathtype >= 0 AND (state = 'Действующая' OR ")
                        + BoolToSqlStr(xpApp().ShowHidenDivisions)
                        + QStringLiteral(") order by substring(cathedra from '^[0-9]+')::integer nulls first, cathedra");
    journalFillSilently(cxCbxCath, sql, true);
    // The refill was silent, so this selection starts the next step. The helper is needed because
    // index 0 may be current already, in which case Qt reports no change and the groups would keep
    // their old contents.
    journalSelect(cxCbxCath, 0, [this] { cxCbxCathPropertiesChange(); });
}

void TxpqdmJournalForm::FillGroups()
{
    PredmetEdit->clear();
    dataModule().CheckConnected();
    if (cxCbxFacult->currentIndex() < 0)
        return;
    journalFillSilently(ClassNameEdit, GroupsSQL(), false);
    // The group chosen before is kept if the new list still has it; otherwise the first one is
    // taken. The handler runs in either case and refills the disciplines. With an empty list
    // nothing is selected.
    const int kept = FGroupKey > 0 ? journalIndexOfKey(ClassNameEdit, FGroupKey) : -1;
    const int index = kept >= 0 ? kept : (ClassNameEdit->count() > 0 ? 0 : -1);
    if (index >= 0)
        journalSelect(ClassNameEdit, index, [this] { ClassNameEditPropertiesChange(); });
}

void TxpqdmJournalForm::FillDisciplines()
{
    // The list is emptied with events off, because the discipline handler would set FCourseKey
    // from the empty list, and that key is needed below to find the same discipline again.
    PredmetEdit->SetEventsLocked(true, false);
    PredmetEdit->clear();
    PredmetEdit->SetEventsLocked(false, false);
    if (cxCbxCath->currentIndex() < 0 || ClassNameEdit->currentIndex() < 0)
        return;
    if (DateMode() && !BegDateEdit->Date().isValid())
        return;
    journalFillSilently(PredmetEdit, DisciplinesSQL(), false);
    PredmetEdit->SetEventsLocked(true, false);
    PredmetEdit->setCurrentIndex(-1);
    PredmetEdit->SetEventsLocked(false, false);
    // Without a remembered course the list stays unselected, except for a restricted user who has
    // a single discipline and so no choice to make. The selection is made with events on, so the
    // discipline handler follows.
    if (FCourseKey == 0) {
        if (RestrictedUser() && PredmetEdit->count() == 1)
            PredmetEdit->setCurrentIndex(0);
    } else {
        const int i = journalIndexOfKey(PredmetEdit, FCourseKey);
        if (i >= 0)
            PredmetEdit->setCurrentIndex(i);
    }
}

void TxpqdmJournalForm::FillTerms()
{
    fillTermsOfYear(true);
    const int year = int(GetSelectedKey(YearEdit, 0));
    // Looks for the term that contains the check date and takes the first of the list if there is
    // none in the chosen year. Selecting it runs the term handlers, which refill months and
    // groups.
    const int term = FindTermForDate(xp::dateToDays(FCheckDate), year, 1);
    const int i = journalIndexOfKey(TrimestrEdit, term);
    if (i >= 0)
        TrimestrEdit->setCurrentIndex(i);
    else if (TrimestrEdit->count() > 0)
        TrimestrEdit->setCurrentIndex(0);
}

void TxpqdmJournalForm::FillMonthList()
{
    MonthEdit->SetEventsLocked(true, false);
    const auto unlock = qScopeGuard([this] { MonthEdit->SetEventsLocked(false, false); });
    MonthEdit->clear();
    FMonths.clear();
    MonthEdit->addItem(QStringLiteral("все месяцы"), QVariant(qint64(0)));
    const qint64 term = GetSelectedKey(TrimestrEdit, 0);
    if (term > 0) {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
            QStringLiteral("select   least(t.term_begin,min(tl.period_start)) as period_start,   "
                           "greatest(t.term_end,max(tl.period_finish)) as period_finish from vw_terms t  left join "
                           "term_limits tl on tl.trmid=t.trmid where t.trmid=%d group by t.term_begin, t.term_end "),
            {term}));
        if (!q->Eof()) {
            const QDate from = xp::fieldDate(*q, "period_start");
            const QDate to = xp::fieldDate(*q, "period_finish");
            if (from.isValid() && to.isValid())
                for (QDate m(from.year(), from.month(), 1); m <= to; m = m.addMonths(1)) {
                    MonthEdit->addItem(xp::format(QStringLiteral("%s %d"), {MonthNameCase(m.month(), true, 0), m.year()}),
                                       QVariant(qint64(m.year()) * 12 + m.month()));
                    FMonths.emplace_back(m.year(), m.month());
                }
        }
    }
    MonthEdit->setCurrentIndex(0);
}

void TxpqdmJournalForm::RetitleTerm(qint32 GroupKey, qint32 TermKey)
{
    // Changes just the text of the selected term, adding its dates; key and selection stay as they
    // are. PrepareJournalParams later takes this text as the term caption, dates included.
    const int index = TrimestrEdit->currentIndex();
    if (index < 0 || TermKey <= 0)
        return;
    const QString t = QString::number(TermKey);
    QString sql;
    if (GroupKey >= 1) {
        const QString g = QString::number(GroupKey);
        // For a group the dates are widened by the limits that apply to it; without any, least and
        // greatest ignore the nulls and the term's own dates remain. The statement is joined by
        // hand, since xp::format would misread the %d in the date patterns.
        sql = QStringLiteral("select t.title, to_char(least(str_to_date(t.term_begin, '%d.%m.%Y'), min(tl.period_start)), "
                             "'DD.MM.YYYY') as b, to_char(greatest(str_to_date(t.term_end, '%d.%m.%Y'), max(tl.period_finish)), "
                             "'DD.MM.YYYY') as e from terms t left join group_history gh on gh.gid = ")
              + g
              + QStringLiteral(" and (gh.school_year = t.year or gh.school_year in (select xp_key from school_year where main = "
                               "t.year)) left join term_limits tl on tl.trmid = t.trmid and tl.id in (gh.trimid, gh.trimid2) "
                               "where t.trmid = ")
              + t + QStringLiteral(" group by t.trmid, t.title, t.term_begin, t.term_end");
    } else {
        sql = QStringLiteral("select t.title, t.term_begin as b, t.term_end as e from terms t where t.trmid = ") + t;
    }
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    if (q->Eof())
        return;
    TrimestrEdit->setItemText(index, xp::format(QStringLiteral("%s (%s-%s)"),
                                                {xp::fieldText(*q, "title"), xp::fieldText(*q, "b"), xp::fieldText(*q, "e")}));
}

void TxpqdmJournalForm::HideSubGroup()
{
    // Emptying the combo silently leaves FGroupKey alone; its handler would replace the group with
    // the key of an empty selection. The last two lines undo the shift made for the subgroup
    // controls.
    lSubGroup->setVisible(false);
    cbSubGroup->setVisible(false);
    cbSubGroup->SetEventsLocked(true, false);
    cbSubGroup->clear();
    cbSubGroup->SetEventsLocked(false, false);
    lProcessType->move(8, lProcessType->y());
    ProcessTypeEdit->setGeometry(180, ProcessTypeEdit->y(), 429, ProcessTypeEdit->height());
}

void TxpqdmJournalForm::SetOnlyOwnLessons(bool Value)
{
    // This test stops a loop: setChecked fires the check box's handler, which calls this method
    // again with the same value. The field is therefore set before the box.
    if (Value == FOnlyOwnLessons)
        return;
    FOnlyOwnLessons = Value;
    cbOnlyTeacherLessons->setChecked(Value);
}

void TxpqdmJournalForm::ShowLearnerCard()
{
    TcxTreeListNode *n = Grid->GetFocusedNode();
    TqdmJournalNodeInfo *info = NodeInfo(n);
    // Summary rows have negative keys and no person behind them, so a click on their name does
    // nothing.
    if (!info || info->Key <= 0)
        return;
    TxpSmalInfoForm card(this);
    card.Mid = info->Key;
    card.Mid2 = 0;
    card.ShowModal();
}

void TxpqdmJournalForm::OpenFromMonitoring(const QDate &CheckDate, qint32 CourseKey, qint32 GroupKey)
{
    // Prepares the form without loading. It has to be called after FormCreate, which sets the
    // check date to today, and before the form is shown: FormShow then fills the filters from
    // these keys and loads the journal with the selection check skipped.
    FOpenedFromMonitoring = false;
    JournalRadioButton1->setChecked(true);
    FCheckDate = CheckDate;
    FCourseKey = CourseKey;
    FGroupKey = GroupKey;
    FOpenedFromMonitoring = true;
}

// --- handlers ----------------------------------------------------------------------------

void TxpqdmJournalForm::RefreshButtonClick()
{
    PageControl1->setCurrentWidget(GradesPage);
    LoadJournal();
    if (Grid->GetColumnCount() > 0)
        Grid->Columns().GetColumn(0)->setWidth(37);
    // The font is applied again after each refresh because the lesson columns have just been
    // created anew, and a repaint of the whole grid follows.
    ApplyFontSize(cbFontChange->currentText().toInt());
    Grid->FullRefresh();
}

void TxpqdmJournalForm::CancelButtonClick()
{
    close();
}

void TxpqdmJournalForm::cxCbxFacultPropertiesChange()
{
    if (!FFilling)
        FillCathedras();
}

void TxpqdmJournalForm::cxCbxCathPropertiesChange()
{
    if (!FFilling)
        FillGroups();
}

void TxpqdmJournalForm::YearEditPropertiesChange()
{
    // A change of year starts the longest chain: terms, then through the term's handlers months
    // and groups, then the disciplines of the selected group.
    if (FFilling || YearEdit->count() == 0)
        return;
    HideSubGroup();
    FillTerms();
}

void TxpqdmJournalForm::TrimestrEditPropertiesChange()
{
    if (FFilling)
        return;
    HideSubGroup();
    if (TrimestrEdit->count() > 0)
        FillGroups();
}

void TxpqdmJournalForm::TrimestrEditChange()
{
    // Not tied to FFilling, so the months follow the term during an initial fill as well. The list
    // is rebuilt with events off and therefore does not refill the groups by itself.
    FillMonthList();
}

void TxpqdmJournalForm::MonthEditChange()
{
    FillGroups();
}

void TxpqdmJournalForm::JournalRadioButton1Click()
{
    if (!JournalRadioButton1->isChecked())
        return;
    HideSubGroup();
    InitDateMode();
}

void TxpqdmJournalForm::JournalRadioButton2Click()
{
    HideSubGroup();
    // In contrast to the date button this keeps the year and term already selected and refills
    // only the lists below them, now limited by the term instead of the date.
    FillCathedras();
    FillGroups();
    FillDisciplines();
}

void TxpqdmJournalForm::BegDateEditPropertiesChange()
{
    if (!DateMode())
        return;
    FCheckDate = BegDateEdit->Date();
    HideSubGroup();
    InitDateMode();
}

void TxpqdmJournalForm::ClassNameEditPropertiesChange()
{
    // The key is stored first, since the later steps depend on it. The discipline handler is
    // called explicitly because FillDisciplines may end with nothing selected and thus without an
    // event; the old journal and the old course key would then remain.
    FGroupKey = qint32(GetSelectedKey(ClassNameEdit, 0));
    HideSubGroup();
    FillDisciplines();
    PredmetEditPropertiesChange();
    RetitleTerm(FGroupKey, qint32(GetSelectedKey(TrimestrEdit, 0)));
}

void TxpqdmJournalForm::PredmetEditPropertiesChange()
{
    FCourseKey = qint32(GetSelectedKey(PredmetEdit, 0));
    HideSubGroup();
    if (FCourseKey > 0 && ClassNameEdit->currentIndex() >= 0) {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SubGroupsSQL());
        if (!q->Eof()) {
            lProcessType->move(240, lProcessType->y());
            ProcessTypeEdit->setGeometry(412, ProcessTypeEdit->y(), 197, ProcessTypeEdit->height());
            lSubGroup->setVisible(true);
            cbSubGroup->setVisible(true);
            cbSubGroup->SetEventsLocked(true, false);
            cbSubGroup->clear();
            // The entry for everyone carries the key of the whole group. Choosing it makes the
            // subgroup handler store that same key, so no special case is needed when the journal
            // is loaded. The list is filled with events off to keep FGroupKey unchanged meanwhile.
            cbSubGroup->addItem(QStringLiteral("Все"), QVariant(GetSelectedKey(ClassNameEdit, 0)));
            for (; !q->Eof(); q->Next())
                cbSubGroup->addItem(xp::fieldText(*q, "name"), QVariant(qint64(xp::fieldInt(*q, "gid"))));
            cbSubGroup->setCurrentIndex(0);
            cbSubGroup->SetEventsLocked(false, false);
        }
    }
    // The journal on screen no longer belongs to the selection, so it is removed until the next
    // refresh. Records go before their rows, and rows before the lesson columns. Printing stays
    // disabled until LoadJournal turns it on again.
    FreeGridNodeData();
    FreeRightPartNodeData();
    Grid->Clear();
    cxGridRightPart->Clear();
    FMarkedCells.clear();
    FBandHints.clear();
    RemoveLessonColumns();
    Grid->ApplyBands(0);
    setWindowTitle(kJournalCaption);
    PrintButton->setEnabled(false);
}

void TxpqdmJournalForm::cbSubGroupcxComboBoxPropertiesChange()
{
    // Only notes the key; the journal is not reloaded until the user refreshes, when
    // PrepareJournalParams reads the combo itself.
    FGroupKey = qint32(GetSelectedKey(cbSubGroup, 0));
}

void TxpqdmJournalForm::cbOnlyTeacherLessonsChange()
{
    SetOnlyOwnLessons(cbOnlyTeacherLessons->isChecked());
}

void TxpqdmJournalForm::ProcessTypeEditPropertiesEditValueChanged()
{
    ApplyProcessTypeFilter();
}

void TxpqdmJournalForm::chkVisibleItogPropertiesClickCheck()
{
}

// --- the call points of the later parts --------------------------------------------------

void TxpqdmJournalForm::RemoveLessonColumns()
{
    clearLessonColumns();
}
