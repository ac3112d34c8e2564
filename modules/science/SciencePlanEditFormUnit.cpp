/*
 * Builds and runs the edit form for one science_plan record: a main page, seven section pages, an
 * approval sheet, an appendix and printing. buildUi creates the controls, LoadData fills them from
 * the record and LoadSections reads the sections, whose queries depend on ID, DivisionID and the
 * plan's year. Section items are written to the database as soon as their dialog or delete button
 * is used, while conferences stay in their grid until SaveData stores them together with the plan.
 * The signed document lives in a server folder named after the plan's ID, and a newly picked file
 * is uploaded only after the record has been saved. Printing fills temporary tables and report
 * variables, lets the user choose sections and then starts the report.
 */
#include "SciencePlanEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "DateFormat.h"
#include "Exceptions.h"
#include "Field.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "StringList.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "report_frames/xpReportSectionSelectorFormUnit.h"
#include "xpRecordFormControls.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"
#include "DialogConstructorUnit.h"
#include "ScienceLoadEditFormUnit.h"
#include "VirtualStringTree.h"
#include "xpWaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

using namespace xp::record_form;

namespace {

// These two texts are rights section names: GetAccessSection returns one of them and SetAccess
// also looks it up with a suffix added. They must keep matching the names under which rights are
// stored, abbreviations and spacing included.
const QString InstitutionSection = QStringLiteral("План научной работы вуза на год и плановый период посл.двух лет");
const QString DivisionSection = QStringLiteral("План научной работы подразделений вуза на год и плановый период посл.двух лет");

// The position gives the stored status minus one: index 0 is status 1 and index 3 is status 4.
// LoadData, SaveData and checkStatusChange all rely on this order, so a new entry in the middle
// would change the meaning of saved plans.
const char *const StatusNames[] = {"Проект", "Готов", "Утверждён", "Архив"};

// The approval-sheet group boxes, sections I to VII, with their columns.
const struct
{
    // Shown in a wrapping label inside the box, not as the box's own title.
    const char *Caption;
    // Column of science_plan that the memo is bound to. AddApprovalLines finds the same column by
    // section number minus one, so the array order must follow the section numbers.
    const char *Field;
} ApprovalSections[] = {
    {"I. Приоритетные исследования Нордвал", "prior_research"},
    {"II. Исследования на учениях и других мероприятиях оперативной, мобилизационной и боевой подготовки, в "
     "повседневной деятельности штабов (управлений) и войск",
     "exercise_research"},
    {"III. Проведение научных конференций (форумов, семинаров, пленумов) в интересах решения задач, стоящих перед "
     "Нордвал",
     "conferences"},
    {"IV. Разработка научных трудов и монографий, нормативных и методических документов, учебников, учебных пособий, "
     "статей, подготовка докладов,",
     "publications"},
    {"V. Проведение изобретательской, рационализаторской, патентно-лицензионной работы", "inventions"},
    {"VI. Диссертационные исследования", "dissertations"},
    {"VII. Руководство научной работой. Прочие мероприятия", "sci_management"},
};

// Tab captions for sections 1 to 7, indexed by section number minus one. They are shorter than the
// approval sheet captions because they have to fit on tabs.
const char *const SectionCaptions[] = {
    "I. Приоритетные исследования", "II. Исследования на учениях", "III. Проведение научных конференций",
    "IV. Разработка научных трудов", "V. Изобретательская работа", "VI. Диссертационные исследования",
    "VII. Руководство научной работой. Прочие мероприятия"};

// Sections with their own Add, Delete and Edit buttons.
const int ButtonSections[] = {2, 3, 4, 5, 7};

// With autoDefault off, pressing Enter in an edit of a dialog does not trigger one of these
// buttons.
TAdvGlowButton *smallButton(QWidget *Parent, const QString &Name, const QString &Caption)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(Name);
    b->setText(Caption);
    b->setAutoDefault(false);
    return b;
}

// A date edit's text in day, month, year order with the current separator;
// an empty edit passes.
bool dateTextValid(const TcxDateEdit *Edit)
{
    // Must come before the parse: an empty date is allowed here, and the places that need a date,
    // such as checkStatusChange for status 3, test for emptiness themselves.
    if (Edit->IsEmpty())
        return true;
    try {
        // The parsed value is dropped. strToDate signals a malformed date by throwing, so reaching
        // the next line is the positive answer and the handler below turns the exception into
        // false.
        xp::strToDate(Edit->text().trimmed(), QStringLiteral("d/m/y"), QChar());
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Section I's works, shared by the form and the print: the close date as
// shown, the executors and instructor, the divisions (NULL without link) and
// the year and division filter (%0:d year, %1:d division id, 0 for all).
const char *const ResearchCloseDate =
    "CASE WHEN o.ord_close_date IS NOT NULL THEN to_char(o.ord_close_date, 'dd.mm.yyyy') \r\n"
    "       WHEN COALESCE(o.\"deadline_radio_YearPeriod\", 0) <> 0 THEN to_char(o.deadline_period, 'dd.mm.yyyy') \r\n"
    "       ELSE o.deadline_year END";
// Two select-list items correlated by the alias o, so a query using this text must name the orders
// table o. The executors are joined in order_people order into one string, which keeps one work
// from multiplying into a row per executor.
const char *const ResearchPeople =
    "(SELECT string_agg(xp_f_get_mid_fio(p.mid, 1), ', ' ORDER BY p.order_people) FROM order_people p \r\n"
    "    WHERE p.idorder = o.idorder) AS \"Isp\", \r\n"
    "  xp_f_get_mid_fio(o.nir_instructor_id, 1) AS \"Instructor\"";
// Gives one string for a work linked to several divisions, sorted by full name but showing the
// short name where it is not empty. The aggregate is NULL without links; LoadResearchWorks
// replaces that with a caption, while the print keeps the NULL.
const char *const ResearchDivisions =
    "(SELECT string_agg(COALESCE(NULLIF(d.shortname, ''), d.name), ', ' ORDER BY d.name) \r\n"
    "    FROM l_order_division ld JOIN vw_divisions d ON d.id = ld.f_sdid WHERE ld.f_order = o.idorder)";
// Needs the aliases o for orders and od for a left-joined l_order_division. A work begun in 2022
// and closed in 2024 matches years 2022, 2023 and 2024. Without any end date BETWEEN yields NULL,
// and the OR branch still lets the work match its starting year. NULLIF keeps an empty
// deadline_year away from the integer cast, which would fail on it.
const char *const ResearchFilter =
    "WHERE o.doc_type = 'S' \r\n"
    "  AND (%0:d BETWEEN EXTRACT(YEAR FROM o.orderdate) AND COALESCE(EXTRACT(YEAR FROM o.ord_close_date), \r\n"
    "         CASE WHEN COALESCE(o.\"deadline_radio_YearPeriod\", 0) <> 0 THEN EXTRACT(YEAR FROM o.deadline_period) \r\n"
    "              ELSE NULLIF(o.deadline_year, '')::integer END) \r\n"
    "       OR %0:d = EXTRACT(YEAR FROM o.orderdate)) \r\n"
    "  AND (%1:d = 0 OR %1:d = COALESCE(od.f_sdid, 0)) \r\n";

} // namespace

// The base is constructed with deferred creation because a virtual call made during its
// constructor could not reach this class. The controls are therefore built first and FinishCreate
// runs afterwards; handlers such as FormCreate and FormShow use PageControl without testing it for
// null.
TSciencePlanEditForm::TSciencePlanEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Builds one signature block and records its controls in Blocks[Index]. Prefix drives both naming
// schemes: "Approve" gives the object names cxApprove and edtApprovePos and the columns approve,
// approve_position_title, approve_fio_title and approve_rank. Index counts from 0, but the
// handlers pass Index + 1 because UpdateSignBlock and the Pick methods count blocks from 1.
QWidget *TSciencePlanEditForm::buildSignBlock(int Index, const QString &Caption, const char *Prefix)
{
    TSignBlock &b = Blocks[Index];
    const QString p = QString::fromLatin1(Prefix);
    auto *box = new QWidget(pSign);
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    b.Check = new TcxDBCheckBox(box);
    b.Check->setObjectName(QStringLiteral("cx") + p);
    b.Check->setText(Caption);
    b.Check->SetDataSource(DataSource);
    // The check box is bound to the column named by the prefix alone, for example "approve". The
    // print reads that same column to decide whether the block's texts appear.
    b.Check->SetDataField(p.toLower());
    g->addWidget(b.Check, 0, 0, 1, 3);
    // Lays out one label, editor and optional button, and adds them to Controls, the list
    // UpdateSignBlock enables and disables. A control added to the box without this helper would
    // stay enabled when the block is switched off.
    const auto row = [&](int Row, const QString &Label, QWidget *Editor, QWidget *Button) {
        auto *l = new QLabel(Label, box);
        l->setBuddy(Editor);
        g->addWidget(l, Row, 0);
        g->addWidget(Editor, Row, 1);
        if (Button)
            g->addWidget(Button, Row, 2);
        b.Controls << l << Editor;
        if (Button)
            b.Controls << Button;
    };
    const QByteArray field = p.toLower().toLatin1();
    b.Position = DBText(box, DataSource, qPrintable(QStringLiteral("edt%1Pos").arg(p)), (field + "_position_title").constData());
    b.PositionButton = smallButton(box, QStringLiteral("sb%1Pos").arg(p), QStringLiteral("..."));
    row(1, QStringLiteral("Должность"), b.Position, b.PositionButton);
    b.Person = DBText(box, DataSource, qPrintable(QStringLiteral("edt%1FIO").arg(p)), (field + "_fio_title").constData());
    b.PersonButton = smallButton(box, QStringLiteral("sb%1FIO").arg(p), QStringLiteral("..."));
    row(2, QStringLiteral("ФИО"), b.Person, b.PersonButton);
    b.Rank = DBText(box, DataSource, qPrintable(QStringLiteral("edt%1Rank").arg(p)), (field + "_rank").constData());
    row(3, QStringLiteral("Звание"), b.Rank, nullptr);
    // This editor is not bound to the table. LoadData fills it and SaveData writes it back, so a
    // new date editor needs a line in both.
    b.Date = new TcxDateEdit(box);
    b.Date->setObjectName(QStringLiteral("cx%1Date").arg(p));
    row(4, QStringLiteral("Дата"), b.Date, nullptr);
    g->setColumnStretch(1, 1);
    // Fires on user clicks and also when binding changes the box. It does not fire when a loaded
    // record has the same state as the one before, which is why LoadData also calls
    // UpdateSignBlock directly.
    connect(b.Check, &QCheckBox::stateChanged, this, [this, Index] {
        Guard(QStringLiteral("cx%1Change").arg(Index), [this, Index] { UpdateSignBlock(Index + 1); });
    });
    connect(b.PositionButton, &QPushButton::clicked, this,
            [this, Index] { Guard(QStringLiteral("sbPosClick"), [this, Index] { PickSignPosition(Index + 1); }); });
    connect(b.PersonButton, &QPushButton::clicked, this,
            [this, Index] { Guard(QStringLiteral("sbFIOClick"), [this, Index] { PickSignPerson(Index + 1); }); });
    // Setting the date from code raises textChanged too, so the IsUpdating test keeps LoadData
    // from marking a freshly opened plan as changed.
    connect(b.Date, &QLineEdit::textChanged, this, [this] {
        if (!IsUpdating())
            MarkModified();
    });
    return box;
}

// Creates the pages in a fixed order: the main tab comes first, because NewData hides the tabs
// from index 1 up. Controls bound through DataSource need no load or save code of their own,
// whereas the date edits, the status and the division are handled by hand in LoadData and
// SaveData.
void TSciencePlanEditForm::buildUi()
{
    setObjectName(QStringLiteral("SciencePlanEditForm"));
    setWindowTitle(QStringLiteral("План научной работы ввуза за год и плановый период посл. двух лет"));
    // The table name and key are also used by WriteNullFields to build its UPDATE statements, so
    // they must name the real table and its key column.
    Table->SetTableName(QStringLiteral("science_plan"));
    Table->KeyField = QStringLiteral("id");
    TableName = QStringLiteral("science_plan");
    resize(1000, 700);
    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(ClientPanel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(PageControl);

    tsMain = AddPage(PageControl, "tsMain", QStringLiteral("Главная"));
    auto *main = new QVBoxLayout(tsMain);
    pTop = new QFrame(tsMain);
    pTop->setObjectName(QStringLiteral("pTop"));
    auto *top = new QGridLayout(pTop);
    edtYear = DBText(pTop, DataSource, "edtYear", "year", 4);
    edtYear->setMaximumWidth(70);
    edtTitle = DBText(pTop, DataSource, "edtTitle", "title", 500);
    cxDate = new TcxDateEdit(pTop);
    cxDate->setObjectName(QStringLiteral("cxDate"));
    cxDate->setMaximumWidth(130);
    cbStatus = FixedListCombo(pTop, "cbStatus");
    for (const char *s : StatusNames)
        cbStatus->addItem(QString::fromUtf8(s));
    // Shows the file name only. The path or server name that is acted on is held in DocumentName,
    // and the text here is also what checkStatusChange looks at to see whether a document is
    // attached.
    edtScan = ReadOnlyText(pTop, "edtScan");
    sbScanUpload = smallButton(pTop, QStringLiteral("sbScanUpload"), QStringLiteral("↑"));
    sbScanUpload->setToolTip(QStringLiteral("Загрузить файл на сервер"));
    sbScanDelete = smallButton(pTop, QStringLiteral("sbScanDelete"), QStringLiteral("×"));
    sbScanDelete->setToolTip(QStringLiteral("Удалить загруженный файл"));
    sbScanDownload = smallButton(pTop, QStringLiteral("sbScanDownload"), QStringLiteral("↓"));
    sbScanDownload->setToolTip(QStringLiteral("Открыть загруженный файл"));
    cbDivision = FixedListCombo(pTop, "cbDivision");
    // The label is parented to pTop, so it is disabled with the frame when SetAccess makes the
    // form read-only.
    const auto label = [this](const QString &Text, QWidget *Buddy) {
        auto *l = new QLabel(Text, pTop);
        l->setBuddy(Buddy);
        return l;
    };
    top->addWidget(label(QStringLiteral("Год"), edtYear), 0, 0);
    top->addWidget(edtYear, 0, 1);
    top->addWidget(label(QStringLiteral("Название"), edtTitle), 0, 2);
    top->addWidget(edtTitle, 0, 3, 1, 5);
    lblDate = label(QStringLiteral("Дата подписания"), cxDate);
    top->addWidget(lblDate, 1, 0);
    top->addWidget(cxDate, 1, 1);
    top->addWidget(label(QStringLiteral("Статус"), cbStatus), 1, 2);
    top->addWidget(cbStatus, 1, 3);
    lblScan = label(QStringLiteral("Подписанный документ"), edtScan);
    top->addWidget(lblScan, 1, 4);
    top->addWidget(edtScan, 1, 5);
    auto *scanButtons = new QHBoxLayout;
    scanButtons->addWidget(sbScanUpload);
    scanButtons->addWidget(sbScanDelete);
    scanButtons->addWidget(sbScanDownload);
    top->addLayout(scanButtons, 1, 6);
    lblDivision = label(QStringLiteral("Подразделение"), cbDivision);
    // The division row is the last of the three in this grid, so FormShow can hide it by limiting
    // the frame's height when the plan is for the institution.
    top->addWidget(lblDivision, 2, 0);
    top->addWidget(cbDivision, 2, 1, 1, 6);
    top->setColumnStretch(3, 1);
    top->setColumnStretch(5, 1);
    main->addWidget(pTop);

    pSign = new QFrame(tsMain);
    pSign->setObjectName(QStringLiteral("pSign"));
    auto *sign = new QGridLayout(pSign);
    // The block order is fixed: index 0 is approval, whose date is mirrored with cxDate, 1 is
    // agreement and 2 is signature. LoadData, SaveData and the print pair the same indexes with
    // approve, agree and sign.
    sign->addWidget(buildSignBlock(0, QStringLiteral("Утверждено"), "Approve"), 0, 0);
    sign->addWidget(buildSignBlock(1, QStringLiteral("Согласовано"), "Agree"), 0, 1);
    sign->addWidget(buildSignBlock(2, QStringLiteral("Подписано"), "Sign"), 0, 2);
    cxMarking = new TcxDBCheckBox(pSign);
    cxMarking->setObjectName(QStringLiteral("cxMarking"));
    cxMarking->setText(QStringLiteral("Гриф"));
    cxMarking->SetDataSource(DataSource);
    cxMarking->SetDataField(QStringLiteral("marking"));
    mMarking = DBMemo(pSign, DataSource, "mMarking", "marking_content");
    mMarking->setMaximumHeight(50);
    sign->addWidget(cxMarking, 1, 0);
    sign->addWidget(mMarking, 1, 1, 1, 2);
    main->addWidget(pSign);
    pNote = new QFrame(tsMain);
    pNote->setObjectName(QStringLiteral("pNote"));
    auto *note = new QVBoxLayout(pNote);
    note->addWidget(new QLabel(QStringLiteral("Примечание (не выводится на печать)"), pNote));
    mComment = DBMemo(pNote, DataSource, "mComment", "comment");
    note->addWidget(mComment);
    main->addWidget(pNote, 1);

    // The seven sections; their grids and buttons are filled by the sections' own code.
    for (int s = 0; s < 7; ++s) {
        QWidget *tab = AddPage(PageControl, qPrintable(QStringLiteral("tsSection%1").arg(s + 1)),
                               QString::fromUtf8(SectionCaptions[s]));
        SectionTabs << tab;
        auto *l = new QVBoxLayout(tab);
        const int number = s + 1;
        // Must follow the creation of the tab's layout, which buildSection fetches from the tab,
        // and must precede the button row so that the grid stands above it. It also creates the
        // grids that the button handlers below capture.
        buildSection(number, tab);
        // Sections 1 and 6 get no buttons: their rows are read from orders and dissertations, and
        // this form only displays them.
        if (std::find(std::begin(ButtonSections), std::end(ButtonSections), number) != std::end(ButtonSections)) {
            auto *row = new QHBoxLayout;
            QList<TAdvGlowButton *> buttons;
            for (const char *caption : {"Добавить", "Удалить", "Изменить"}) {
                // The index within the list is the button's role everywhere else: 0 adds, 1
                // deletes, 2 edits. SetAccess and ApplyStatusLock disable 0 and 1 but leave 2
                // usable for viewing.
                auto *b = smallButton(tab, QStringLiteral("btn%1_%2").arg(number).arg(buttons.size()),
                                      QString::fromUtf8(caption));
                row->addWidget(b);
                buttons << b;
            }
            row->addStretch(1);
            l->addLayout(row);
            SectionButtons.insert(number, buttons);
        }
    }
    // The handler keeps the Name pointer and converts it at click time, so Name must be a string
    // literal or something else that outlives the form.
    const auto wire = [this](int Section, int Button, const char *Name, std::function<void()> Handler) {
        connect(SectionButtons.value(Section)[Button], &QPushButton::clicked, this,
                [this, Name, Handler] { Guard(QString::fromLatin1(Name), Handler); });
    };
    // Sections 2 and 7 share the same tree-list handlers and differ only in the grid. The pointer
    // is captured now, so this loop has to run after buildSection has filled SectionGrids.
    for (int number : {2, 7}) {
        TcxTreeList *tree = SectionGrids.value(number);
        wire(number, 0, "ResearchAddButtonClick", [this, tree] { ResearchAddButtonClick(tree); });
        wire(number, 1, "ResearchDeleteButtonClick", [this, tree] { ResearchDeleteButtonClick(tree); });
        wire(number, 2, "GridEditButtonClickNoProtected", [this, tree] { GridEditButtonClickNoProtected(tree); });
    }
    wire(3, 0, "ForumsAddButtonClick", [this] { ForumsAddButtonClick(); });
    wire(3, 1, "ForumsDeleteButtonClick", [this] { ForumsDeleteButtonClick(); });
    wire(3, 2, "ForumsEditButtonClick", [this] { ForumsEditButtonClick(); });
    // Sections 4 and 5 use virtual trees with common methods that take the grid and the section
    // number. The handlers read GridDocum and GridInv through this at click time.
    wire(4, 0, "DocumAddButtonClick", [this] { AddItemToGrid(GridDocum, 4); });
    wire(4, 1, "DocumDeleteButtonClick", [this] { DeleteItemFromGrid(GridDocum, 4); });
    wire(4, 2, "DocumEditButtonClick", [this] { EditItemInGrid(GridDocum, 4); });
    wire(5, 0, "InvAddButtonClick", [this] { AddItemToGrid(GridInv, 5); });
    wire(5, 1, "InvDeleteButtonClick", [this] { DeleteItemFromGrid(GridInv, 5); });
    wire(5, 2, "InvEditButtonClick", [this] { EditItemInGrid(GridInv, 5); });

    tsApproval = AddPage(PageControl, "tsApproval", QStringLiteral("Лист согласования"));
    auto *scroll = new QScrollArea(tsApproval);
    scroll->setWidgetResizable(true);
    auto *sheet = new QWidget(scroll);
    // The sections two by two: the sheet fits the window's height.
    auto *sheetLayout = new QGridLayout(sheet);
    for (int s = 0; s < 7; ++s) {
        // The sections' long titles wrap to the sheet's width: a group box's
        // own title does not, and would make the sheet scroll sideways.
        auto *box = new QGroupBox(sheet);
        auto *bl = new QGridLayout(box);
        auto *title = new QLabel(QString::fromUtf8(ApprovalSections[s].Caption), box);
        title->setWordWrap(true);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        bl->addWidget(title, 0, 0, 1, 2);
        // Section IV's caption ends in a comma and continues in this second label. It takes grid
        // row 1, which stays empty in the other boxes because the memo is placed in row 2
        // throughout.
        if (s == 3) {
            auto *more = new QLabel(QStringLiteral("научных отчетов, сообщений, рецензий, отзывов и заключений, научное "
                                                   "руководство работой (консультирование) соискателей ученых степеней"),
                                    box);
            more->setWordWrap(true);
            bl->addWidget(more, 1, 0, 1, 2);
        }
        TcxDBMemo *memo = DBMemo(box, DataSource, qPrintable(QStringLiteral("mApproval%1").arg(s + 1)),
                                 ApprovalSections[s].Field);
        // The wrapped titles lay the sheet out at its preferred height for
        // the width: the memos prefer their least height and grow with the
        // room the window has.
        memo->setMinimumHeight(44);
        memo->setSizePolicy(memo->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
        title->setBuddy(memo);
        auto *button = smallButton(box, QStringLiteral("btnApprovalSheet%1").arg(s + 1), QStringLiteral("..."));
        bl->addWidget(memo, 2, 0);
        bl->addWidget(button, 2, 1, Qt::AlignTop);
        ApprovalMemos << memo;
        ApprovalButtons << button;
        connect(button, &QPushButton::clicked, this,
                [this, s] { Guard(QStringLiteral("btnApprovalSheetClick"), [this, s] { btnApprovalSheetClick(s + 1); }); });
        // Fills two columns row by row: s = 3 goes to row 1, column 1, and the seventh box, s = 6,
        // stands alone in row 3.
        sheetLayout->addWidget(box, s / 2, s % 2);
    }
    sheetLayout->setColumnStretch(0, 1);
    sheetLayout->setColumnStretch(1, 1);
    scroll->setWidget(sheet);
    (new QVBoxLayout(tsApproval))->addWidget(scroll);

    tsAppendix = AddPage(PageControl, "tsAppendix", QStringLiteral("Приложение"));
    auto *appendix = new QGridLayout(tsAppendix);
    for (int g = 0; g < 3; ++g) {
        // Memo g is bound to goal1_desc, goal2_desc or goal3_desc. The matching goal names are
        // separate columns that NewData fills and the print reads.
        TcxDBMemo *memo = DBMemo(tsAppendix, DataSource, qPrintable(QStringLiteral("mGoal%1").arg(g + 1)),
                                 qPrintable(QStringLiteral("goal%1_desc").arg(g + 1)));
        auto *button = smallButton(tsAppendix, QStringLiteral("btnGoal%1").arg(g + 1), QStringLiteral("..."));
        appendix->addWidget(memo, g, 0);
        appendix->addWidget(button, g, 1, Qt::AlignTop);
        GoalMemos << memo;
        GoalButtons << button;
        connect(button, &QPushButton::clicked, this,
                [this, g] { Guard(QStringLiteral("AppendixEditClick"), [this, g] { AppendixEditClick(g + 1); }); });
    }
    cbAppendixInclude = new QCheckBox(QStringLiteral("Включить в план"), tsAppendix);
    cbAppendixInclude->setObjectName(QStringLiteral("cbAppendixInclude"));
    appendix->addWidget(cbAppendixInclude, 3, 0);
    tsUkaz = AddPage(PageControl, "tsUkaz", QStringLiteral("Орг. указания"));
    auto *ukaz = new QVBoxLayout(tsUkaz);
    mUkaz = DBMemo(tsUkaz, DataSource, "mUkaz", "ukaz");
    ukaz->addWidget(mUkaz, 1);
    cbUkazInclude = new QCheckBox(QStringLiteral("Включить в план"), tsUkaz);
    cbUkazInclude->setObjectName(QStringLiteral("cbUkazInclude"));
    ukaz->addWidget(cbUkazInclude);

    PrintButtonPlan = smallButton(BottomPanel, QStringLiteral("PrintButtonPlan"), QStringLiteral("Печать плана"));
    ApplyButton = smallButton(BottomPanel, QStringLiteral("ApplyButton"), QStringLiteral("Сохранить и продолжить"));
    SetSaveAndContinueButton(ApplyButton);
    // The base form owns this button row. If its layout were not a box layout the cast would give
    // null and the two buttons would keep their default place in BottomPanel. The index of
    // SaveButton is taken after the print button went in at 0, so ApplyButton lands directly
    // before SaveButton.
    if (auto *buttons = qobject_cast<QBoxLayout *>(SaveButton->parentWidget()->layout())) {
        buttons->insertWidget(0, PrintButtonPlan);
        buttons->insertWidget(buttons->indexOf(SaveButton), ApplyButton);
    }

    connect(PrintButtonPlan, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintButtonPlanClick"), [this] { PrintButtonPlanClick(); }); });
    connect(ApplyButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("ApplyButtonClick"), [this] { ApplyButtonClick(); }); });
    connect(sbScanUpload, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("sbScanUploadClick"), [this] { sbScanUploadClick(); }); });
    connect(sbScanDelete, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("sbScanDeleteClick"), [this] { sbScanDeleteClick(); }); });
    connect(sbScanDownload, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("sbScanDownloadClick"), [this] { sbScanDownloadClick(); }); });
    // This is the second handler on the approval date: the one from buildSignBlock marks the form
    // modified, this one copies the text to cxDate.
    connect(Blocks[0].Date, &QLineEdit::textChanged, this,
            [this] { Guard(QStringLiteral("cxApproveDateChange"), [this] { cxApproveDateChange(); }); });
    // The copy to the approval block and the modified mark are separate steps, because
    // cxDateChange may return early while mirroring, yet a change of cxDate must still mark the
    // form.
    connect(cxDate, &QLineEdit::textChanged, this, [this] {
        Guard(QStringLiteral("cxDateChange"), [this] { cxDateChange(); });
        if (!IsUpdating())
            MarkModified();
    });
    // The combo box is unbound, so a change has to be reported by hand. The signal also comes from
    // code that sets the index, which therefore runs between BeginUpdate and EndUpdate.
    connect(cbStatus, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!IsUpdating())
            MarkModified();
    });
    connect(cbDivision, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!IsUpdating())
            MarkModified();
    });
}

QString TSciencePlanEditForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

// Institution and division plans have separate rights, so DivisionMode has to be set before
// SetAccess asks for the section.
QString TSciencePlanEditForm::GetAccessSection() const
{
    return DivisionMode ? DivisionSection : InstitutionSection;
}

// Returns an empty string both for a NULL value and for a column the table does not have, so the
// print can call it without testing first.
QString TSciencePlanEditForm::fieldText(const char *Field) const
{
    TField *f = Table->FindField(QString::fromLatin1(Field));
    return f && !f->IsNull() ? f->AsString() : QString();
}

void TSciencePlanEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    PageControl->setCurrentWidget(tsMain);
}

// Decides the meaning of DivisionID for the sections' queries: 0 for an institution plan, which
// takes in works from any division, or the key of the chosen division.
void TSciencePlanEditForm::FormShow()
{
    TxpEditForm::FormShow();
    PageControl->setCurrentWidget(tsMain);
    if (!DivisionMode) {
        // The division row is cut off.
        pTop->setFixedHeight(79);
        lblDivision->setVisible(false);
        cbDivision->setVisible(false);
        cbDivision->setEnabled(false);
        DivisionID = 0;
    } else {
        FillDivisions();
    }
}

// Fills the combo box with the divisions the user may choose and sets DivisionID from the
// selection. A new plan offers a list, while a saved plan offers just its own division, so that a
// plan cannot be moved to another one.
void TSciencePlanEditForm::FillDivisions()
{
    // Filling the combo box and selecting an entry raise currentIndexChanged; within the update
    // bracket these do not mark the form modified. The scope guard closes the bracket even if a
    // query throws.
    BeginUpdate();
    auto end = qScopeGuard([this] { EndUpdate(); });
    QString sql;
    if (IsNewRecord()) {
        const qint32 mid = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
        // Level 2 sees every division whose status begins with "д"; other users see those listed
        // in their permission groups. The doubled percent sign is needed because the text passes
        // through xp::format. Names are sorted by kind and then by leading number, so a name
        // starting with 2 comes before one starting with 10. The limit of 16 digits keeps the cast
        // within int8, and names without a number come last.
        sql = xp::format(
            QStringLiteral("SELECT d.id, COALESCE(NULLIF(TRIM(d.shortname), ''), d.name) AS title \r\n"
                           "FROM vw_divisions d \r\n"
                           "WHERE lower(COALESCE(d.status, '')) LIKE 'д%%' \r\n"
                           "  AND (%1:d = 2 OR d.id IN (SELECT unnest(pg.sdid) FROM permission2mid p2m \r\n"
                           "       JOIN permission_groups pg ON pg.pmid = p2m.pmid WHERE p2m.mid = %0:d)) \r\n"
                           "ORDER BY d.kind DESC, \r\n"
                           "  CASE WHEN COALESCE(NULLIF(TRIM(d.shortname), ''), d.name) ~ '^[+-]?[0-9]{1,16}' \r\n"
                           "       THEN substring(COALESCE(NULLIF(TRIM(d.shortname), ''), d.name) FROM '^[+-]?[0-9]{1,16}')::int8 END "
                           "NULLS LAST, 2"),
            {mid, AdminLevel2});
    } else {
        sql = xp::format(QStringLiteral("  SELECT d.id, COALESCE(NULLIF(TRIM(d.shortname), ''), d.name) AS title \r\n"
                                        "  FROM vw_divisions d \r\n  WHERE d.id = %0:d "),
                         {qint32(Table->FieldByName(QStringLiteral("depid"))->AsInteger())});
    }
    dataModule().FillComboFromSQL(cbDivision, sql, false, false);
    if (cbDivision->count() == 0) {
        DivisionID = 0;
    } else {
        cbDivision->setCurrentIndex(0);
        // The preset applies to new plans only and overrides the first entry chosen just before.
        // DivisionID is read back from the combo box afterwards, so it reflects whatever ended up
        // selected.
        if (IsNewRecord() && PresetDivisionID > 0)
            SelectComboByKey(cbDivision, PresetDivisionID);
        DivisionID = qint32(GetSelectedKey(cbDivision, 0));
    }
    // With a single entry there is nothing to choose, which is also how the division of a saved
    // plan becomes fixed.
    cbDivision->setEnabled(cbDivision->count() > 1);
}

// Works out the user's rights in three steps: the base sets ReadOnly, the administrator level may
// lift it, and a division plan may be closed again for a user without that division. The result is
// then applied to the table and the controls. AdminLevel2 is 2 for full, 1 for read and 0
// otherwise, and FillDivisions uses it too.
void TSciencePlanEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    const QString admin = AccessObjecLocal(GetAccessGroup(), GetAccessSection() + QStringLiteral(". Администратор"));
    AdminLevel2 = admin.compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0   ? 2
                  : admin.compare(QStringLiteral("Чтение"), Qt::CaseInsensitive) == 0 ? 1
                                                                                      : 0;
    // Full administrator rights override a read-only result from the base class, so this has to
    // come after the base call and before the division test.
    if (AdminLevel2 == 2)
        ReadOnly = false;
    // Applies to saved division plans opened by users below level 2. The query returns 1 when the
    // plan's depid is in the sdid array of one of the user's permission groups; otherwise the plan
    // becomes read-only. New plans are skipped because their division is chosen from the list
    // FillDivisions has already limited.
    if (DivisionMode && AdminLevel2 < 2 && !ReadOnly && !IsNewRecord()) {
        QVariant own;
        dataModule().GetValueFromSQL(
            own, xp::format(QStringLiteral("SELECT 1 \r\nFROM people p \r\nJOIN permission2mid p2m ON p2m.mid = p.mid \r\n"
                                           "JOIN permission_groups pg ON pg.pmid = p2m.pmid \r\n"
                                           "WHERE (p.mid = %0:d) AND (%1:d = ANY(pg.sdid));"),
                            {xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0,
                             qint32(Table->FieldByName(QStringLiteral("depid"))->AsInteger())}));
        if (own.toInt() != 1)
            ReadOnly = true;
    }
    Table->ReadOnly = ReadOnly;
    if (ReadOnly) {
        // A table that is already in edit or insert state is taken back to browsing, so no
        // half-begun edit remains on a form that cannot save it.
        if (Table->Active() && Table->State() != dsBrowse)
            Table->Cancel();
        ApplyButton->setVisible(false);
        // Disabling the frames disables everything inside them, the status box included.
        // ApplyStatusLock works control by control instead, since there the status must stay
        // changeable.
        for (QWidget *w : {static_cast<QWidget *>(pTop), static_cast<QWidget *>(pSign), static_cast<QWidget *>(pNote)})
            w->setEnabled(false);
        for (auto it = SectionButtons.begin(); it != SectionButtons.end(); ++it) {
            it.value()[0]->setEnabled(false);
            it.value()[1]->setEnabled(false);
            // The edit button stays enabled and is renamed to viewing, because runItemForm opens
            // the item read-only when itemReadOnly is true.
            it.value()[2]->setText(QStringLiteral("Просмотр"));
        }
        cbAppendixInclude->setEnabled(false);
        cbUkazInclude->setEnabled(false);
        for (TAdvGlowButton *b : GoalButtons)
            b->setEnabled(false);
    }
}

// Prepares a plan that has no row in the database yet. What depends on the saved ID stays closed
// until LoadData runs after the first save: the document folder, the print and the section pages,
// whose items refer to the plan by key.
void TSciencePlanEditForm::NewData()
{
    TxpEditForm::NewData();
    for (QWidget *w : std::initializer_list<QWidget *>{lblDate, cxDate, lblScan, edtScan, sbScanUpload, sbScanDelete,
                                                       sbScanDownload, PrintButtonPlan})
        w->setEnabled(false);
    BeginUpdate();
    cbStatus->setCurrentIndex(0);
    EndUpdate();
    // Starts at 1 so the main page remains. Items and conferences in the other pages need the
    // plan's ID as their science_plan value.
    for (int i = 1; i < PageControl->count(); ++i)
        PageControl->setTabVisible(i, false);
    // The default texts may only be written while the table is inserting; in another state the
    // assignments would fail or touch an existing record.
    if (Table->State() != dsInsert)
        return;
    // The year, the three goal names and the marking text are only starting values in the new
    // record. The goal names go to the print as g1n, g2n and g3n.
    Table->FieldByName(QStringLiteral("year"))->SetAsInteger(xp::today().year());
    Table->FieldByName(QStringLiteral("goal1_name"))
        ->SetAsString(QStringLiteral("Развитие теории и практики материально-технического обеспечения Нордвал, научного "
                                     "обоснования и сопровождения программ и планов строительства, подготовки и "
                                     "применения системы МТО Нордвал."));
    Table->FieldByName(QStringLiteral("goal2_name"))
        ->SetAsString(QStringLiteral("Развитие и совершенствование системы МТО, создание перспективных образцов ВВТ "
                                     "(ракетно-артиллерийское вооружение)."));
    Table->FieldByName(QStringLiteral("goal3_name"))->SetAsString(QStringLiteral("Совершенствование образовательного процесса академии."));
    Table->FieldByName(QStringLiteral("marking_content"))->SetAsString(QStringLiteral("Для служебного пользования"));
}

// Shows the saved plan and undoes the restrictions of NewData. It also runs after
// ApplyButtonClick, so it must bring every control back to the stored state, including document
// and conference rows. The section queries come after DivisionID is set, and the status lock comes
// last because it depends on the chosen status.
void TSciencePlanEditForm::LoadData()
{
    PrintButtonPlan->setEnabled(true);
    ApplyButton->setVisible(true);
    for (int i = 0; i < PageControl->count(); ++i)
        PageControl->setTabVisible(i, true);
    // The folder depends on the key alone: plan 7 uses science_plan\7\. It must be set before the
    // folder is listed on the next lines.
    FolderName = xp::format(QStringLiteral("science_plan\\%d\\"), {qint32(xp::varToInt64(ID))});
    {
        TStringList listed;
        dataModule().ListServerFolders({FolderName}, listed);
        // SaveData keeps one file per plan, so the trimmed listing is that file's name, or empty
        // when no document was uploaded.
        DocumentName = listed.Text().trimmed();
    }
    edtScan->setText(DocumentName);
    // From here on DocumentName is a name on the server and no longer a local path, so
    // DownloadScan may use it.
    NewDocument = false;
    TxpEditForm::LoadData();
    // Closes off the change handlers for the rest of the loading. The fields are read from here on
    // because the base LoadData above has brought the table to the record.
    BeginUpdate();
    TField *depid = Table->FieldByName(QStringLiteral("depid"));
    // Has to precede LoadSections, whose research and dissertation queries filter by this value.
    // NULL means an institution plan and becomes 0, which switches the filter off.
    DivisionID = depid->IsNull() ? 0 : depid->AsInteger();
    TField *status = Table->FieldByName(QStringLiteral("status"));
    // Status 3 becomes index 2. NULL counts as 1, so it shows the first entry, and qBound keeps an
    // out-of-range value within the four entries.
    cbStatus->setCurrentIndex(qBound(0, (status->IsNull() ? 1 : status->AsInteger()) - 1, 3));
    cbDivision->setEnabled(false);
    for (int b = 1; b <= 3; ++b)
        UpdateSignBlock(b);
    LoadSections();
    const auto date = [this](const char *Field) {
        TField *f = Table->FieldByName(QString::fromLatin1(Field));
        return f->IsNull() ? QDate() : f->AsDateTime().date();
    };
    // The stored plan_date and approve_date may differ. Without this flag, setting the approval
    // date would copy its text over cxDate and the loaded plan_date would be replaced on screen
    // and at the next save.
    m_mirroring = true;
    cxDate->setDate(date("plan_date"));
    Blocks[0].Date->setDate(date("approve_date"));
    Blocks[1].Date->setDate(date("agree_date"));
    Blocks[2].Date->setDate(date("sign_date"));
    m_mirroring = false;
    EndUpdate();
    if (ReadOnly || Table->ReadOnly) {
        ApplyButton->setVisible(false);
        SaveButton->setVisible(false);
    }
    // Index 2 or 3, approved or archived, locks the plan. Passing false matters as well: it
    // enables the controls that NewData had disabled.
    ApplyStatusLock(cbStatus->currentIndex() > 1);
}

namespace {

// Indexed by section number minus one. The first entry is null because section 1 has no heading,
// and the list ends at section 5, so buildSection reads it for numbers 2 to 5 only.
const char *const SectionHeadings[] = {
    nullptr,
    "Исследования на учениях и других мероприятиях оперативной, мобилизационной и боевой подготовки, в повседневной "
    "деятельности штабов (управлений) и войск",
    "Проведение научных конференций (форумов, семинаров, пленумов) в интересах решения задач, стоящих перед Нордвал",
    "Разработка научных трудов и монографий, нормативных и методических документов, учебников, учебных пособий, статей, "
    "подготовка докладов, научных отчетов, сообщений, рецензий, отзывов и заключений, научное руководство работой "
    "(консультирование) соискателей ученых степеней",
    "Проведение изобретательской, рационализаторской, патентно-лицензионной работы"};

// The visible captions without the hidden id column. The virtual trees put "Id" in front, and the
// tree lists read entry c - 1 for column c; both end up with eight columns in the same order.
const QStringList ItemCaptions{QStringLiteral("№ п/п"),
                               QStringLiteral("Наименование мероприятия"),
                               QStringLiteral("Цели и задачи"),
                               QStringLiteral("Сроки проведения"),
                               QStringLiteral("Кто проводит (руководитель)"),
                               QStringLiteral("Кто привлекается"),
                               QStringLiteral("Трудозатраты")};

// The conference columns: name, caption, field.
const struct
{
    const char *Name;
    const char *Caption;
    // LoadForums reads the query field named here into the column of the same entry, so its SELECT
    // must list each of these. SaveForums looks columns up by Name literals, and a new column has
    // to be added there by hand.
    const char *Field;
} ForumColumns[] = {
    {"ForumIDCol", "", "id"},
    {"ForumReasonCol", "Основание для проведения мероприятия", "reason"},
    {"ForumNameCol", "Название мероприятия", "name"},
    {"ForumTypeCol", "Вид мероприятия", "forum_type"},
    {"ForumGoalCol", "Цель проведения", "goal"},
    {"ForumPlaceCol", "Место проведения", "place"},
    {"ForumStartCol", "Начало мероприятия", "date_start"},
    {"ForumEndCol", "Окончание мероприятия", "date_end"},
    {"ForumOrgCol", "Кто проводит", "org"},
    {"ForumTargetCol", "Кто привлекается", "target"},
    {"ForumSubjectCol", "Предмет предполагаемой реализации работы", "subject"},
};

// Eight names each, matching the hidden id plus the seven captions; the loop in buildSection runs
// to 8 and would read past a shorter array.
const char *const FieldResearchColumns[] = {"FRIDCol",      "FRNumCol",     "FRNameCol",   "FRGoalCol",
                                            "FRTimeCol",    "FRManagerCol", "FRStaffCol",  "FRHoursCol"};
const char *const GridOtherColumns[] = {"cxTreeListColumn17", "cxTreeListColumn18", "cxTreeListColumn19",
                                        "cxTreeListColumn20", "cxTreeListColumn21", "cxTreeListColumn22",
                                        "cxTreeListColumn23", "cxTreeListColumn24"};

// Creates a tree that draws its cells on demand from the TPlanRow held by the node. Loading code
// therefore just fills Texts, in column order, and never sets cell text on the tree.
TVirtualStringTree *makeTree(QWidget *Parent, const char *Name, const QStringList &Captions)
{
    auto *t = new TVirtualStringTree(Parent);
    t->setObjectName(QString::fromLatin1(Name));
    t->setColumnCount(int(Captions.size()));
    t->setHeaderLabels(Captions);
    t->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        // value() returns an empty string for a column past the end of Texts, so section and group
        // rows may hold fewer texts than there are columns.
        if (const TSciencePlanEditForm::TPlanRow *r = TSciencePlanEditForm::RowOf(Node))
            Text = r->Texts.value(Column);
    };
    return t;
}

// Labour as the grids show it: empty when 0.
QString loadText(double Load)
{
    return Load == 0 ? QString() : QString::number(Load);
}

} // namespace

// Creates the heading and grid of one section and stores the grid where the loaders expect it:
// sections 2 and 7 in SectionGrids, the others in their own members. Rows are not loaded here,
// since no record is open yet.
void TSciencePlanEditForm::buildSection(int Number, QWidget *Tab)
{
    auto *l = qobject_cast<QVBoxLayout *>(Tab->layout());
    if (Number >= 2 && Number <= 5) {
        auto *heading = new QLabel(QString::fromUtf8(SectionHeadings[Number - 1]), Tab);
        heading->setObjectName(QStringLiteral("lblSection%1").arg(Number));
        heading->setWordWrap(true);
        heading->setAlignment(Qt::AlignCenter);
        l->addWidget(heading);
    }
    // Used for sections 2 and 7. Names must point to eight strings.
    const auto treeList = [this, Tab, l](const char *Name, const char *const *Names, int Number) {
        auto *grid = new TcxTreeList(Tab);
        grid->setObjectName(QString::fromLatin1(Name));
        // The section number travels with the grid: LoadItemTree and OpenItemFromTree read it back
        // to know which part of science_load the grid shows.
        grid->setProperty("Tag", Number);
        for (int c = 0; c < 8; ++c) {
            TcxTreeListColumn *col = grid->CreateColumn();
            col->setName(QString::fromLatin1(Names[c]));
            col->Caption()->setText(c == 0 ? QStringLiteral("Id") : ItemCaptions.at(c - 1));
            col->DataBinding()->setValueType(c == 0 ? QStringLiteral("Integer") : QStringLiteral("String"));
            col->Properties()->setReadOnly(true);
            if (c == 0)
                col->setVisible(false);
        }
        grid->setOptionsData({});
        // Called once the columns are complete.
        grid->loaded();
        SectionGrids.insert(Number, grid);
        l->addWidget(grid, 1);
    };
    switch (Number) {
    case 1:
        Grid = makeTree(Tab, "Grid",
                        {QStringLiteral("Наименование работы"), QStringLiteral("Научный руководитель"),
                         QStringLiteral("Исполнители"), QStringLiteral("Срок выполнения")});
        l->addWidget(Grid, 1);
        break;
    case 2:
        treeList("FieldResearch", FieldResearchColumns, 2);
        break;
    case 3: {
        Forums = new TcxTreeList(Tab);
        Forums->setObjectName(QStringLiteral("Forums"));
        for (const auto &f : ForumColumns) {
            TcxTreeListColumn *col = Forums->CreateColumn();
            col->setName(QString::fromLatin1(f.Name));
            col->Caption()->setText(QString::fromUtf8(f.Caption));
            col->DataBinding()->setValueType(QStringLiteral("String"));
            // The id column is hidden but must exist, since SaveForums uses its value to tell
            // stored rows from new ones.
            if (qstrcmp(f.Field, "id") == 0)
                col->setVisible(false);
        }
        Forums->loaded();
        l->addWidget(Forums, 1);
        break;
    }
    case 4:
    case 5: {
        QStringList captions{QStringLiteral("Id")};
        captions << ItemCaptions;
        TVirtualStringTree *t = makeTree(Tab, Number == 4 ? "GridDocum" : "GridInv", captions);
        // Column 0 holds the item's key for completeness of the row; the handlers take the key
        // from TPlanRow::Id instead of the text.
        t->setColumnHidden(0, true);
        (Number == 4 ? GridDocum : GridInv) = t;
        l->addWidget(t, 1);
        break;
    }
    case 6:
        GridDis = makeTree(Tab, "GridDis",
                           {QStringLiteral("IDCol"), QStringLiteral("№ п/п"), QStringLiteral("Вид квалификационной работы"),
                            QStringLiteral("Код специальности"),
                            QStringLiteral("Направление диссертационного исследования"),
                            QStringLiteral("Ожидаемые результаты исследования"),
                            QStringLiteral("Сроки проведения работы"), QStringLiteral("Трудозатраты, ч.")});
        GridDis->setColumnHidden(0, true);
        l->addWidget(GridDis, 1);
        break;
    case 7:
        treeList("GridOther", GridOtherColumns, 7);
        break;
    }
}

// Gives the row data of a node and passes null through, so a caller that may have no node needs
// just one test.
TSciencePlanEditForm::TPlanRow *TSciencePlanEditForm::RowOf(QTreeWidgetItem *Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TPlanRow>(Node) : nullptr;
}

// Reads all seven sections again. The fixed calls cover sections 1, 3, 4, 5 and 6, and the loop
// covers the tree lists registered in SectionGrids, which are sections 2 and 7. Conference edits
// not yet saved are lost here, because LoadForums clears the grid first.
void TSciencePlanEditForm::LoadSections()
{
    LoadResearchWorks();
    LoadDissertations();
    LoadForums();
    LoadItemGrid(GridDocum, 4);
    LoadItemGrid(GridInv, 5);
    for (TcxTreeList *tree : SectionGrids)
        LoadItemTree(tree);
    // Conferences are edited only through the row dialogs.
    Forums->setOptionsData({});
}

// Searches the top level only, where LoadResearchWorks puts one node per nir_sections row. Returns
// null when the section is not there, and the caller then skips the work.
QTreeWidgetItem *TSciencePlanEditForm::FindSectionNode(qint32 Section) const
{
    for (int i = 0; i < Grid->topLevelItemCount(); ++i)
        if (TPlanRow *r = RowOf(Grid->topLevelItem(i)); r && r->Id == Section)
            return Grid->topLevelItem(i);
    return nullptr;
}

// Finds the division node of that title under a section. The section node must not be null.
QTreeWidgetItem *TSciencePlanEditForm::FindDivisionNode(QTreeWidgetItem *SectionNode, const QString &Title) const
{
    const qint32 section = RowOf(SectionNode)->Id;
    // GetNext runs on beyond the section's own branch into the following sections. The Id test
    // keeps a division of the same name in a later section from matching, and the Kind test
    // excludes a work that happens to bear the division's name.
    for (PVirtualNode n = Grid->GetNext(SectionNode); n; n = Grid->GetNext(n))
        if (TPlanRow *r = RowOf(n); r && r->Kind == 1 && r->Id == section && r->Texts.value(0) == Title)
            return n;
    return nullptr;
}

// Builds the tree of section 1 in two passes: first the section nodes, so that empty sections are
// shown too, then the works placed beneath them. An institution plan gets a division level in
// between, while a division plan hangs its works directly under the section.
void TSciencePlanEditForm::LoadResearchWorks()
{
    const qint32 year = Table->FieldByName(QStringLiteral("year"))->AsInteger();
    Grid->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(QStringLiteral("SELECT * FROM nir_sections ORDER BY ns_id"));
    for (q->First(); !q->Eof(); q->Next()) {
        TPlanRow *r = RowOf(Grid->AddChild(nullptr));
        r->Id = q->FieldByName(QStringLiteral("ns_id"))->AsInteger();
        r->Texts = QStringList{xp::fieldText(*q, "title")};
    }
    // The shared fragments are joined before formatting, so their %0:d and %1:d placeholders are
    // filled here with the year and DivisionID. A literal percent sign added to a fragment would
    // have to be doubled.
    q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT o.idorder AS id, COALESCE(o.nir_section, 0) AS nir_section, ns.title, \r\n"
                       "  xp_get_order_target(o.idorder) AS razdel, o.nir_name, o.orderdate, \r\n  ")
            + QLatin1String(ResearchCloseDate)
            + QStringLiteral(" AS ord_close_date, \r\n  ") + QLatin1String(ResearchPeople)
            + QStringLiteral(", \r\n  COALESCE(") + QLatin1String(ResearchDivisions)
            + QStringLiteral(", 'Без подразделения') AS \"Dep\" \r\n"
                             "FROM orders o \r\n"
                             "JOIN nir_sections ns ON ns.ns_id = o.nir_section \r\n"
                             "LEFT JOIN l_order_division od ON od.f_order = o.idorder \r\n")
            + QLatin1String(ResearchFilter) + QStringLiteral("ORDER BY razdel, o.nir_name"),
        {year, DivisionID}));
    for (q->First(); !q->Eof(); q->Next()) {
        const qint32 section = q->FieldByName(QStringLiteral("nir_section"))->AsInteger();
        PVirtualNode parent = FindSectionNode(section);
        if (!parent)
            continue;
        const QString dep = xp::fieldText(*q, "Dep");
        // The division level exists only for DivisionID 0. A division node is made when its title
        // first occurs in that section; later works with the same title find it again through
        // FindDivisionNode.
        if (DivisionID == 0) {
            PVirtualNode division = FindDivisionNode(parent, dep);
            if (!division) {
                division = Grid->AddChild(parent);
                TPlanRow *d = RowOf(division);
                // The division row carries the section's id, not a division key, because
                // FindDivisionNode compares Id with the section.
                d->Id = section;
                d->Kind = 1;
                d->Texts = QStringList{dep};
            }
            parent = division;
        }
        TPlanRow *r = RowOf(Grid->AddChild(parent));
        r->Id = section;
        r->Kind = 2;
        r->Texts = QStringList{xp::fieldText(*q, "nir_name"), xp::fieldText(*q, "Instructor"), xp::fieldText(*q, "Isp"),
                               xp::fieldText(*q, "ord_close_date")};
    }
    Grid->expandAll();
}

// Lists dissertations whose period covers the plan's year: one running from 2022 to 2025 appears
// in a 2024 plan. A missing start or end date makes the BETWEEN test NULL and leaves the row out.
// DivisionID 0 takes all faculties.
void TSciencePlanEditForm::LoadDissertations()
{
    const qint32 year = Table->FieldByName(QStringLiteral("year"))->AsInteger();
    GridDis->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT dis_id,  type,direction,begdate,enddate, results,s.code, d.labor_costs FROM dissertations "
                       "d  LEFT JOIN science_specialization s ON s.sid=d.science_specialization WHERE  %0:d BETWEEN "
                       "EXTRACT(YEAR FROM begdate) AND  EXTRACT(YEAR FROM enddate)   AND (%1:d = 0 or d.faculty_id = "
                       "%1:d) \r\nORDER BY d.type, enddate,begdate"),
        {year, DivisionID}));
    int number = 1;
    for (q->First(); !q->Eof(); q->Next()) {
        TPlanRow *r = RowOf(GridDis->AddChild(nullptr));
        r->Id = q->FieldByName(QStringLiteral("dis_id"))->AsInteger();
        r->Load = q->FieldByName(QStringLiteral("labor_costs"))->AsFloat();
        // The order must follow the column captions set in buildSection: hidden id, running
        // number, type, speciality code, direction, results, period and labour.
        r->Texts = QStringList{QString::number(r->Id),
                               QString::number(number++),
                               xp::fieldText(*q, "type"),
                               xp::fieldText(*q, "code"),
                               xp::fieldText(*q, "direction"),
                               xp::fieldText(*q, "results"),
                               xp::fieldText(*q, "begdate") + QStringLiteral(" - ") + xp::fieldText(*q, "enddate"),
                               loadText(r->Load)};
    }
}

// Fills the conference grid from the database and replaces whatever it held. The id read here is
// what makes SaveForums update a row instead of inserting it.
void TSciencePlanEditForm::LoadForums()
{
    Forums->BeginUpdate();
    Forums->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT id, name, forum_type, goal, reason, place,        date_start, date_end,        org, target, "
                       "subject FROM science_forum WHERE science_plan = %d ORDER BY date_start,date_end,name"),
        {qint32(xp::varToInt64(ID))}));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *node = Forums->Add();
        // Values go in as variants, so dates stay dates. SaveForums therefore sees a date value
        // for an untouched row and a text for a date typed in the dialog.
        for (const auto &f : ForumColumns)
            node->setValue(Forums->ColumnByName(QString::fromLatin1(f.Name))->ItemIndex(),
                           q->FieldByName(QString::fromLatin1(f.Field))->AsVariant());
    }
    Forums->EndUpdate();
    Forums->UpdateView();
}

// Loads section 4 or 5 as groups with numbered items. The query is sorted by group name, so a
// change of name between neighbouring rows is enough to open a new group node.
void TSciencePlanEditForm::LoadItemGrid(TVirtualStringTree *Tree, int Section)
{
    Tree->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT l.id,l.name,goal,work_time,xp_f_get_mid_fio(l.manager,1) as manager ,staff,load,g.name as "
                       "grp FROM science_load l  LEFT JOIN c_science_load_groups g ON g.id=l.grp WHERE "
                       "l.science_plan=%0:d AND l.part=%1:d ORDER BY g.name,l.name "),
        {qint32(xp::varToInt64(ID)), Section}));
    QString group;
    PVirtualNode parent = nullptr;
    int number = 1;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString grp = xp::fieldText(*q, "grp");
        // Numbering starts again in each group: two items in the first group and one in the second
        // are numbered 1, 2, 1. PostgreSQL sorts NULL names last, so items without a group that
        // follow a named one get a heading with an empty caption.
        if (grp != group) {
            parent = Tree->AddChild(nullptr);
            // The caption goes in the third text because column 0 is hidden and column 1 is the
            // number. The Edit and Delete handlers recognise such a heading by its having no
            // parent.
            RowOf(parent)->Texts = QStringList{QString(), QString(), grp};
            group = grp;
            number = 1;
        }
        TPlanRow *r = RowOf(Tree->AddChild(parent));
        r->Id = q->FieldByName(QStringLiteral("id"))->AsInteger();
        r->Kind = 2;
        r->Load = q->FieldByName(QStringLiteral("load"))->AsFloat();
        r->Texts = QStringList{QString::number(r->Id),   QString::number(number++), xp::fieldText(*q, "name"),
                               xp::fieldText(*q, "goal"),    xp::fieldText(*q, "work_time"), xp::fieldText(*q, "manager"),
                               xp::fieldText(*q, "staff"),   loadText(r->Load)};
    }
    Tree->expandAll();
}

// The counterpart of LoadItemGrid for sections 2 and 7, with cell values set directly on the
// nodes. The section comes from the grid's Tag property.
void TSciencePlanEditForm::LoadItemTree(TcxTreeList *Tree)
{
    const int section = qAbs(Tree->property("Tag").toInt());
    Tree->BeginUpdate();
    Tree->Clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT l.id,l.name,goal,work_time,xp_f_get_mid_fio(l.manager,1) as manager ,staff,load,g.name as "
                       "grp FROM science_load l  LEFT JOIN c_science_load_groups g ON g.id=l.grp WHERE "
                       "l.science_plan=%0:d AND l.part=%1:d ORDER BY g.name,l.name "),
        {qint32(xp::varToInt64(ID)), section}));
    QString group;
    TcxTreeListNode *parent = nullptr;
    int number = 1;
    for (q->First(); !q->Eof(); q->Next()) {
        const QString grp = xp::fieldText(*q, "grp");
        if (grp != group) {
            parent = Tree->Add();
            // A heading gets a value in the name column only, so its id column stays unset, and
            // FocusedItemID relies on column 0 for the key.
            parent->setValue(2, grp);
            group = grp;
            number = 1;
        }
        // parent is null until a named group has occurred, so in a section without groups the
        // items stand at the top level and keep one running number.
        TcxTreeListNode *node = parent ? parent->AddChild() : Tree->Add();
        node->setValue(0, q->FieldByName(QStringLiteral("id"))->AsInteger());
        node->setValue(1, QString::number(number++));
        node->setValue(2, xp::fieldText(*q, "name"));
        node->setValue(3, xp::fieldText(*q, "goal"));
        node->setValue(4, xp::fieldText(*q, "work_time"));
        node->setValue(5, xp::fieldText(*q, "manager"));
        node->setValue(6, xp::fieldText(*q, "staff"));
        node->setValue(7, xp::fieldText(*q, "load"));
    }
    Tree->EndUpdate();
    Tree->FullExpand();
}

// Tells whether item dialogs open for viewing only. The index test covers a newly chosen approved
// or archived status; the field test covers the stored one. A plan stored as 3 and switched back
// to 2 on screen therefore stays closed for items until that change has been saved.
bool TSciencePlanEditForm::itemReadOnly() const
{
    TField *status = Table->FieldByName(QStringLiteral("status"));
    return ReadOnly || cbStatus->currentIndex() >= 2 || (!status->IsNull() && status->AsInteger() > 2);
}

// Opens the dialog for one item, with ItemID 0 for a new one, and returns whether it was accepted.
// The caller then reloads its grid, as nothing is copied back from here.
bool TSciencePlanEditForm::runItemForm(int Section, qint32 ItemID, bool GroupRequired, bool NameRequired)
{
    auto f = std::make_unique<TScienceLoadEditForm>(this);
    f->Section = Section;
    // Items are tied to the plan by its key, so the plan must already be saved. NewData ensures
    // this by hiding the section pages.
    f->PlanID = qint32(xp::varToInt64(ID));
    f->ID = ItemID;
    f->GroupRequired = GroupRequired;
    f->NameRequired = NameRequired;
    if (itemReadOnly())
        f->SetReadOnlyFlag(true);
    f->ShowModal();
    return f->Accepted;
}

// Reads the hidden id column of the focused row. Zero stands for no row, and the edit and delete
// handlers do nothing on it.
qint32 TSciencePlanEditForm::FocusedItemID(TcxTreeList *Tree)
{
    TcxTreeListNode *node = Tree->GetFocusedNode();
    return node ? qint32(xp::varToInt64(node->getValue(0))) : 0;
}

void TSciencePlanEditForm::OpenItemFromTree(TcxTreeList *Tree, qint32 ItemID)
{
    // A new item, ItemID 0, must be given a name, while a group is optional in these two sections.
    // The grid is read again only after the dialog was accepted.
    if (runItemForm(qAbs(Tree->property("Tag").toInt()), ItemID, false, ItemID == 0))
        LoadItemTree(Tree);
}

void TSciencePlanEditForm::ResearchAddButtonClick(TcxTreeList *Tree)
{
    OpenItemFromTree(Tree, 0);
}

void TSciencePlanEditForm::GridEditButtonClickNoProtected(TcxTreeList *Tree)
{
    if (const qint32 id = FocusedItemID(Tree))
        OpenItemFromTree(Tree, id);
}

// Deletes the focused item from the database at once, without waiting for the plan to be saved.
// The plan's key in the condition restricts the delete to items of this plan.
void TSciencePlanEditForm::ResearchDeleteButtonClick(TcxTreeList *Tree)
{
    const qint32 id = FocusedItemID(Tree);
    if (id == 0)
        return;
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM science_load WHERE science_plan=%0:d AND id=%1:d;"),
                                       {qint32(xp::varToInt64(ID)), id}));
    // The node goes only after the statement has run, so if ExecuteSQL throws, the row stays
    // visible.
    Tree->GetFocusedNode()->Delete();
}

// Unlike sections 2 and 7, a new item here must have a group as well as a name. That gives it a
// parent node, which the edit and delete handlers below look for.
void TSciencePlanEditForm::AddItemToGrid(TVirtualStringTree *Tree, int Section)
{
    if (runItemForm(Section, 0, true, true))
        LoadItemGrid(Tree, Section);
}

void TSciencePlanEditForm::EditItemInGrid(TVirtualStringTree *Tree, int Section)
{
    PVirtualNode node = Tree->FocusedNode();
    // A node without a parent is treated as a group heading, which has no item to open.
    if (!node || !Tree->NodeParent(node))
        return;
    if (runItemForm(Section, RowOf(node)->Id, false, false))
        LoadItemGrid(Tree, Section);
}

// Takes effect at once like ResearchDeleteButtonClick, but reloads the section, so numbering and
// group headings are rebuilt. RowOf(node) may not be used after LoadItemGrid, which clears the
// nodes.
void TSciencePlanEditForm::DeleteItemFromGrid(TVirtualStringTree *Tree, int Section)
{
    PVirtualNode node = Tree->FocusedNode();
    if (!node || !Tree->NodeParent(node) || RowOf(node)->Id == 0)
        return;
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM science_load WHERE science_plan=%0:d AND id=%1:d;"),
                                       {qint32(xp::varToInt64(ID)), RowOf(node)->Id}));
    LoadItemGrid(Tree, Section);
}

// The new row exists only in the grid until SaveForums runs, so the form has to be marked modified
// for the change to be saved. The same holds for editing and deleting conferences.
void TSciencePlanEditForm::ForumsAddButtonClick()
{
    if (AddTreeRowByDialog(Forums, nullptr))
        MarkModified();
}

void TSciencePlanEditForm::ForumsEditButtonClick()
{
    // On a read-only form the dialog still opens for viewing. The second ReadOnly test keeps
    // closing it from marking the form modified.
    if (Forums->GetFocusedNode() && EditTreeRowByDialog(Forums, nullptr, ReadOnly) && !ReadOnly)
        MarkModified();
}

void TSciencePlanEditForm::ForumsDeleteButtonClick()
{
    if (TcxTreeListNode *node = Forums->GetFocusedNode()) {
        // Removing the node is all that is needed here: SaveForums deletes the stored rows whose
        // ids are no longer in the grid.
        node->Delete();
        MarkModified();
    }
}

// Makes science_forum match the grid with one batch of statements: delete the rows that were
// removed, update those with an id, insert the new ones. It runs inside SaveData's transaction and
// after the plan is stored, because the inserts need the plan's key. New rows receive their ids in
// the grid when LoadForums reads them back.
void TSciencePlanEditForm::SaveForums()
{
    const qint32 plan = qint32(xp::varToInt64(ID));
    const auto column = [this](const char *Name) { return Forums->ColumnByName(QString::fromLatin1(Name))->ItemIndex(); };
    const int idCol = column("ForumIDCol");
    // Starting with 0 keeps the NOT IN list valid when the grid is empty or holds new rows only.
    // Rows 5 and 8 give the list 0,5,8.
    QStringList kept{QStringLiteral("0")};
    for (TcxTreeListNode *n = Forums->GetFirstNode(); n; n = n->GetNextSibling())
        if (const QVariant id = n->getValue(idCol); !id.isNull() && !xp::varToStr(id).trimmed().isEmpty())
            kept << QString::number(xp::varToInt64(id));
    // The delete must come first in the batch. Run after the inserts, it would remove the new rows
    // again, as their ids are not in the kept list.
    QString sql = xp::format(QStringLiteral("DELETE FROM science_forum WHERE science_plan=%0:d AND id NOT IN (%1:s); "),
                             {plan, kept.join(QLatin1Char(','))});
    for (TcxTreeListNode *n = Forums->GetFirstNode(); n; n = n->GetNextSibling()) {
        // Turns one cell into an SQL literal. Blank text becomes NULL, which the date columns need
        // in particular, since an empty string is not a date. Text in a date column that does not
        // fit dd.MM.yyyy is passed on unchanged.
        const auto value = [&](const char *Name) {
            QVariant v = n->getValue(column(Name));
            if (v.isValid() && xp::varToStr(v).trimmed().isEmpty())
                v = QVariant();
            // A date typed in the dialog goes as a date, not as text the server would read by its own order.
            if (v.typeId() == QMetaType::QString && (qstrcmp(Name, "ForumStartCol") == 0 || qstrcmp(Name, "ForumEndCol") == 0))
                if (const QDate d = QDate::fromString(v.toString().trimmed(), QStringLiteral("dd.MM.yyyy")); d.isValid())
                    v = d;
            return VariantAsSQL(v);
        };
        const QVariant id = n->getValue(idCol);
        if (!id.isNull() && !xp::varToStr(id).trimmed().isEmpty()) {
            // Argument 0 is the plan and 1 the conference, so the column values start at 2 here
            // and at 1 in the insert below. The value lists follow the order of the placeholders,
            // which differs between the two statements.
            sql += xp::format(
                QStringLiteral("UPDATE science_forum   SET   name=%2:s,   forum_type=%3:s,   goal=%4:s,   reason=%5:s,   "
                               "place=%6:s,   date_start=%7:s,   date_end=%8:s,   org=%9:s,   target=%10:s,   "
                               "subject=%11:s WHERE   science_plan=%0:d AND id=%1:d; "),
                {plan, qint32(xp::varToInt64(id)), value("ForumNameCol"), value("ForumTypeCol"), value("ForumGoalCol"),
                 value("ForumReasonCol"), value("ForumPlaceCol"), value("ForumStartCol"), value("ForumEndCol"),
                 value("ForumOrgCol"), value("ForumTargetCol"), value("ForumSubjectCol")});
        } else if (!xp::varToStr(n->getValue(column("ForumNameCol"))).trimmed().isEmpty()) {
            sql += xp::format(
                QStringLiteral("INSERT INTO science_forum (reason, forum_type, name, goal, place, date_start, date_end, "
                               "org, target, subject, science_plan) VALUES (%1:s, %2:s, %3:s, %4:s, %5:s, %6:s, %7:s, "
                               "%8:s, %9:s, %10:s, %0:d);"),
                {plan, value("ForumReasonCol"), value("ForumTypeCol"), value("ForumNameCol"), value("ForumGoalCol"),
                 value("ForumPlaceCol"), value("ForumStartCol"), value("ForumEndCol"), value("ForumOrgCol"),
                 value("ForumTargetCol"), value("ForumSubjectCol")});
        }
    }
    dataModule().ExecuteSQL(sql);
}

// Closes or opens the plan's contents according to its status. The status box is left out on
// purpose of the list, so an approved or archived plan can still be moved back. The third section
// button is not disabled either, as it serves for viewing.
void TSciencePlanEditForm::ApplyStatusLock(bool Locked)
{
    QList<QWidget *> controls{edtYear, lblDate, cxDate, lblScan, edtScan, sbScanUpload, sbScanDelete, sbScanDownload,
                              edtTitle, pSign, pNote, cbAppendixInclude, cbUkazInclude, mUkaz};
    for (TAdvGlowButton *b : GoalButtons)
        controls << b;
    for (TcxDBMemo *m : GoalMemos)
        controls << m;
    for (auto it = SectionButtons.begin(); it != SectionButtons.end(); ++it) {
        controls << it.value()[0] << it.value()[1];
        // Section 3 keeps its caption, because its dialog is opened by ForumsEditButtonClick and
        // not through runItemForm.
        if (Locked && it.key() != 3)
            it.value()[2]->setText(QStringLiteral("Просмотр"));
    }
    for (QWidget *w : controls)
        w->setEnabled(!Locked);
}

// Enables a block's fields while its box is checked. Block counts from 1, the array from 0. The
// stored texts are not cleared when the box is off; the print leaves them out by testing the saved
// box.
void TSciencePlanEditForm::UpdateSignBlock(int Block)
{
    const TSignBlock &b = Blocks[Block - 1];
    for (QWidget *w : b.Controls)
        w->setEnabled(b.Check->isChecked());
}

// Keeps cxDate and the approval block's date equal while the user types. The text is copied
// instead of the date, so incomplete input is carried over as well and ValidateData sees the same
// text in both.
void TSciencePlanEditForm::cxApproveDateChange()
{
    if (m_mirroring)
        return;
    // Setting the other edit raises its textChanged, which would call cxDateChange and copy the
    // text back. The flag ends that round trip.
    m_mirroring = true;
    cxDate->setText(Blocks[0].Date->text());
    m_mirroring = false;
}

void TSciencePlanEditForm::cxDateChange()
{
    if (m_mirroring)
        return;
    m_mirroring = true;
    Blocks[0].Date->setText(cxDate->text());
    m_mirroring = false;
}

// Lets the user choose a position and hands its key to TakeSignPosition. Cancelling leaves the
// block's texts as they were.
void TSciencePlanEditForm::PickSignPosition(int Block)
{
    TSignBlock &b = Blocks[Block - 1];
    // The edit can be emptied by hand, and the remembered key would then no longer match it.
    // PickSignPerson does the same, because there the key narrows the list of people.
    if (b.Position->text().trimmed().isEmpty())
        b.PositionID = 0;
    QString chosen;
    if (!SelectValues(QStringLiteral("SELECT DISTINCT\r\n  pos.pid, \r\n  pos.\"name\" AS \"Должность\" \r\nFROM vw_staff vs \r\n"
                                     "JOIN positions pos ON pos.pid = vs.positionid \r\nORDER BY pos.\"name\" "),
                      QStringLiteral("positions"), QStringLiteral("pid"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выбор должности"), false, false, 0, QString(), QString(), QString(), false, false))
        return;
    TakeSignPosition(Block, chosen.toInt());
}

// Writes the position's name and tries to fill in its holder. With exactly one staff row for the
// position, the name and rank are taken over; with none or several they are cleared, so that the
// previous person does not remain under the new position.
void TSciencePlanEditForm::TakeSignPosition(int Block, qint32 PositionID)
{
    TSignBlock &b = Blocks[Block - 1];
    // Field values can be set only while the table is editing or inserting. The state is tested
    // first so that an insert or edit in progress is continued.
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    b.PositionID = PositionID;
    QString name;
    dataModule().GetStringFromSQL(name, xp::format(QStringLiteral("SELECT \"name\" FROM positions WHERE pid = %d"), {PositionID}));
    b.Position->Field()->SetAsString(name);
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT vs.mid, xp_f_get_mid_fio(vs.mid, 4) AS fio, mr.short_title AS rank \r\nFROM vw_staff vs \r\n"
                       "JOIN xp_personal_file pf ON vs.mid = pf.mid \r\nLEFT JOIN military_rank mr ON pf.\"MilitaryRank\" = "
                       "mr.id_mil_rank \r\nWHERE vs.positionid = %0:d"),
        {PositionID}));
    if (q->RecordCount() == 1) {
        b.PersonID = xp::fieldInt(*q, "mid");
        b.Person->Field()->SetAsString(xp::fieldText(*q, "fio"));
        b.Rank->Field()->SetAsString(xp::fieldText(*q, "rank"));
    } else {
        b.PersonID = 0;
        b.Person->Field()->Clear();
        b.Rank->Field()->Clear();
    }
    MarkModified();
}

// Offers the staff rows, limited to the block's position when one is known. PositionID 0 makes the
// condition always true and shows everyone.
void TSciencePlanEditForm::PickSignPerson(int Block)
{
    TSignBlock &b = Blocks[Block - 1];
    if (b.Position->text().trimmed().isEmpty())
        b.PositionID = 0;
    QString chosen;
    if (!SelectValues(xp::format(QStringLiteral("SELECT \r\n  vs.id, \r\n  xp_f_get_mid_fio(vs.mid, 0) AS \"ФИО\", \r\n"
                                                "  pos.\"name\" AS \"Должность\", \r\n  vs.is_main AS \"Основная\", \r\n"
                                                "  vd.\"name\" AS \"Подразделение\" \r\nFROM vw_staff vs \r\n"
                                                "JOIN positions pos ON pos.pid = vs.positionid \r\n"
                                                "JOIN vw_divisions vd ON vd.id = vs.depid \r\n"
                                                "WHERE CASE WHEN %0:d <> 0 THEN vs.positionid = %0:d ELSE 0 = 0 END \r\n"
                                                "ORDER BY 2 "),
                                 {b.PositionID}),
                      QStringLiteral("vw_staff"), QStringLiteral("id"), this, QVariant(), chosen, QString(),
                      QStringLiteral("Выбор отрудника"), false, false, 0, QString(), QString(), QString(), false, false))
        return;
    TakeSignPerson(Block, chosen.toInt());
}

// Fills the whole block from one staff row. StaffID is the key of vw_staff and not of the person,
// since someone holding several positions has several rows; the position is taken from the row
// that was chosen.
void TSciencePlanEditForm::TakeSignPerson(int Block, qint32 StaffID)
{
    TSignBlock &b = Blocks[Block - 1];
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    const auto text = [](const QString &SQL) {
        QString value;
        dataModule().GetStringFromSQL(value, SQL);
        return value;
    };
    // The person's key has to be found first, because the name and rank queries that follow use
    // it.
    b.PersonID = text(QStringLiteral("SELECT mid FROM vw_staff WHERE id = ") + QString::number(StaffID)).toInt();
    b.Person->Field()->SetAsString(text(xp::format(
        QStringLiteral("SELECT xp_f_get_mid_fio(pf.mid, 4) \r\nFROM xp_personal_file pf \r\nWHERE pf.mid = %0:d; "), {b.PersonID})));
    b.Rank->Field()->SetAsString(text(xp::format(QStringLiteral("SELECT mr.short_title \r\nFROM xp_personal_file pf \r\n"
                                                                "LEFT JOIN military_rank mr ON pf.\"MilitaryRank\" = "
                                                                "mr.id_mil_rank \r\nWHERE pf.mid = %0:d; "),
                                                 {b.PersonID})));
    b.PositionID = text(QStringLiteral("SELECT positionid FROM vw_staff WHERE id = ") + QString::number(StaffID)).toInt();
    b.Position->Field()->SetAsString(
        text(xp::format(QStringLiteral("SELECT \"name\" FROM positions WHERE pid = %d"), {b.PositionID})));
    MarkModified();
}

// Lets the user pick people for one approval memo. The choice may contain several keys in one
// string, which AddApprovalLines puts into its query.
void TSciencePlanEditForm::btnApprovalSheetClick(int Section)
{
    QString chosen;
    if (!SelectValues(QStringLiteral("SELECT p.mid, xp_f_get_mid_fio(p.mid, 0) AS \"ФИО\", \r\n"
                                     "  (SELECT string_agg(DISTINCT mr.title, ', ') FROM xp_personal_file pf \r\n"
                                     "   JOIN military_rank mr ON mr.id_mil_rank = pf.\"MilitaryRank\" WHERE pf.mid = p.mid) "
                                     "AS \"Воинское звание\", \r\n"
                                     "  (SELECT string_agg(DISTINCT COALESCE(NULLIF(d.shortname, ''), d.name), ', ') \r\n"
                                     "   FROM vw_staff s JOIN vw_divisions d ON d.id = s.depid WHERE s.mid = p.mid) "
                                     "AS \"Подразделение\" \r\n"
                                     "FROM people p WHERE p.mid IN (SELECT mid FROM teachers) ORDER BY 2"),
                      QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), chosen, QString(), QString(), false,
                      true, 0, QString(), QString(), QString(), false, false))
        return;
    AddApprovalLines(Section, chosen);
}

// Appends one line per chosen person, rank and name, sorted by name. concat_ws skips NULL, so a
// person without a rank gives the name alone. Existing text is kept: with "A" in the memo and B
// chosen, the result is A and B on separate lines.
void TSciencePlanEditForm::AddApprovalLines(int Section, const QString &Ids)
{
    const QString list = xp::SafeKeyList(Ids);
    QString lines;
    dataModule().GetStringFromSQL(
        lines, QStringLiteral("SELECT string_agg(line, E'\\n' ORDER BY fio) FROM ( \r\n"
                              "  SELECT xp_f_get_mid_fio(xpf.mid, 1) AS fio, \r\n"
                              "    concat_ws(' ', string_agg(DISTINCT mr.title, ', '), xp_f_get_mid_fio(xpf.mid, 1)) AS line \r\n"
                              "  FROM xp_personal_file xpf \r\n"
                              "  LEFT JOIN military_rank mr ON mr.id_mil_rank = xpf.\"MilitaryRank\" \r\n"
                              "  WHERE xpf.mid in (%1) GROUP BY xpf.mid) t")
                   .arg(list));
    // Leaving here keeps the record out of edit state and unmarked when no chosen person yields a
    // line.
    if (lines.isEmpty())
        return;
    TField *f = Table->FieldByName(QString::fromLatin1(ApprovalSections[Section - 1].Field));
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    const QString old = f->IsNull() ? QString() : f->AsString();
    f->SetAsString(old.trimmed().isEmpty() ? lines : old + QStringLiteral("\r\n") + lines);
    MarkModified();
}

void TSciencePlanEditForm::AppendixEditClick(int)
{
    // The goals are edited in their memos; the buttons have no action of their own.
}

// Shows a message and returns false, so a check can report and refuse in one return statement.
bool TSciencePlanEditForm::failOn(QWidget *Focus, const QString &Message, bool ToMain)
{
    // The page must be switched before the visibility test: a control on a page that is not
    // current is not visible and would not get the focus.
    if (ToMain)
        PageControl->setCurrentWidget(tsMain);
    if (Focus && Focus->isVisible() && Focus->isEnabled())
        Focus->setFocus();
    program_messages::Information(Message);
    return false;
}

// Applies the rules for moving to another status. Neighbouring steps only are permitted: 1 to 2, 2
// to 1 or 3, 3 to 2 or 4, and 4 to 3. The caller asks only when the status really changes.
bool TSciencePlanEditForm::checkStatusChange(int NewStatus)
{
    const int old = Table->FieldByName(QStringLiteral("status"))->AsInteger();
    static const QList<int> allowed[] = {{2}, {1, 3}, {2, 4}, {3}};
    static const char *const refusals[] = {"Можно перевести только в статус \"Готов\"",
                                           "Можно перевести только в статус \"Проект\" или \"Утверждён\"",
                                           "Можно перевести только в статус \"Готов\" или \"Архив\"",
                                           "Можно перевести только в статус \"Утверждён\""};
    // Going from 1 to 3 is refused with the first message, because allowed[0] holds 2 alone. A
    // stored status outside 1 to 4 has no entry in the table and skips this test.
    if (old >= 1 && old <= 4 && !allowed[old - 1].contains(NewStatus))
        return failOn(cbStatus, QString::fromUtf8(refusals[old - 1]), true);
    // Statuses 2, 3 and 4 may each occur once per year and division, and index NewStatus - 2 picks
    // the query and its message. The plan itself is not counted, as its stored status is still the
    // old one. Institution plans are counted under 0, because SaveData leaves their depid NULL.
    if (NewStatus >= 2) {
        static const char *const counts[] = {
            "SELECT COUNT(id) FROM science_plan WHERE \"year\" = %0:d AND status = 2 AND COALESCE(depid, 0) = %1:d; ",
            "SELECT COUNT(id) FROM science_plan WHERE \"year\" = %d AND status = 3 AND COALESCE(depid, 0) = %1:d; ",
            "SELECT COUNT(id) FROM science_plan WHERE \"year\" = %d AND status = 4 AND COALESCE(depid, 0) = %1:d; "};
        static const char *const taken[] = {"За один год может быть только один план со статусом \"Готов\"",
                                            "За один год может быть только один план со статусом \"Утверждён\"",
                                            "За один год может быть только один план со статусом \"Архив\""};
        QVariant n;
        dataModule().GetValueFromSQL(n, xp::format(QString::fromUtf8(counts[NewStatus - 2]),
                                                   {edtYear->text().toInt(), DivisionMode ? DivisionID : 0}));
        if (n.toInt() != 0)
            return failOn(cbStatus, QString::fromUtf8(taken[NewStatus - 2]), true);
    }
    // Approval needs a date and a document. A file that was picked but not yet uploaded is enough,
    // since sbScanUploadClick already shows its name in edtScan.
    if (NewStatus == 3) {
        if (cxDate->IsEmpty())
            return failOn(cbStatus, QStringLiteral("Для сохранения со статусом \"Утверждён\" укажите дату утверждения"), true);
        if (edtScan->text().trimmed().isEmpty())
            return failOn(cbStatus,
                          QStringLiteral("Для сохранения со статусом \"Утверждён\" приложите отсканированный документ"), true);
    }
    return true;
}

// Checks the input in turn and stops at the first failure, which failOn reports. The status rules
// run before the title and the block dates are looked at.
bool TSciencePlanEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    const QString year = edtYear->text();
    bool number = false;
    year.toInt(&number);
    // Accepts a year of four characters that converts to a number. "202" fails on length, "20a4"
    // on conversion, and "0000" is excluded by name.
    if (year.size() != 4 || year == QLatin1String("0000") || !number)
        return failOn(edtYear, QStringLiteral("Неверно задан год."), false);
    if (!dateTextValid(cxDate))
        return failOn(cxDate, QStringLiteral("Некорректное значение даты"), false);
    if (DivisionMode && GetSelectedKey(cbDivision, 0) <= 0)
        return failOn(cbDivision, QStringLiteral("Укажите подразделение"), false);
    const int chosen = cbStatus->currentIndex() + 1;
    TField *stored = Table->FieldByName(QStringLiteral("status"));
    // A NULL status counts as 1, as in LoadData, so a new plan left at the first entry is not
    // treated as a change.
    if ((stored->IsNull() ? 1 : stored->AsInteger()) != chosen && !checkStatusChange(chosen))
        return false;
    if (edtTitle->text().trimmed().isEmpty())
        return failOn(edtTitle, QStringLiteral("Укажите название"), true);
    // A date in a block that is switched off is not checked. putDate clears such a date at saving
    // if it is not valid.
    for (const TSignBlock &b : Blocks)
        if (b.Check->isChecked() && !dateTextValid(b.Date))
            return failOn(b.Date, QStringLiteral("Некорректное значение даты"), true);
    return true;
}

// Remembers which columns are to be NULL while the record still holds the edited values;
// WriteNullFields applies the list after the save. An empty text counts as NULL for the three text
// types tested here.
void TSciencePlanEditForm::CollectNullFields()
{
    NullFields.clear();
    for (int i = 0; i < Table->FieldCount(); ++i) {
        TField *f = Table->Fields()[i];
        // A cleared text edit leaves an empty text where the column wants NULL.
        const bool empty = f->IsNull() || ((f->DataType() == ftString || f->DataType() == ftMemo || f->DataType() == ftWideString)
                                           && f->AsString().isEmpty());
        // The key is left out, because it is empty in a new record and must not be set to NULL
        // afterwards.
        if (empty && f->FieldName().compare(Table->KeyField, Qt::CaseInsensitive) != 0)
            NullFields << f->FieldName();
    }
}

// Sends one UPDATE per remembered column, all in a single batch, such as setting comment to NULL
// where id = 7. It must follow the base save, since the condition needs the row to exist and ID to
// be its key.
void TSciencePlanEditForm::WriteNullFields()
{
    QStringList statements;
    const qint32 id = qint32(xp::varToInt64(ID));
    for (const QString &name : NullFields)
        statements << xp::format(QStringLiteral("UPDATE %0:s SET %2:s = NULL WHERE %1:s = %3:d; "),
                                 {Table->TableName(), Table->KeyField, name, id});
    if (!statements.isEmpty())
        dataModule().ExecuteSQL(statements.join(QStringLiteral("\r\n")));
}

// Moves the unbound controls into the record, validates, stores plan and conferences in one
// transaction, and finally brings the server folder up to date. The file work comes after the
// transaction because file operations cannot be rolled back with it.
void TSciencePlanEditForm::SaveData()
{
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    Table->FieldByName(QStringLiteral("status"))->SetAsInteger(cbStatus->currentIndex() + 1);
    TField *depid = Table->FieldByName(QStringLiteral("depid"));
    if (DivisionMode)
        depid->SetAsInteger(qint32(GetSelectedKey(cbDivision, 0)));
    else
        depid->Clear();
    // An empty or invalid edit becomes NULL. A valid date is stored with midnight as its time,
    // which QDateTime substitutes for the null QTime.
    const auto putDate = [this](const char *Field, const TcxDateEdit *Edit) {
        TField *f = Table->FieldByName(QString::fromLatin1(Field));
        if (Edit->IsEmpty() || !Edit->Date().isValid())
            f->Clear();
        else
            f->SetAsDateTime(QDateTime(Edit->Date(), QTime()));
    };
    putDate("plan_date", cxDate);
    putDate("approve_date", Blocks[0].Date);
    putDate("agree_date", Blocks[1].Date);
    putDate("sign_date", Blocks[2].Date);
    // Brings values still held in the bound editors into the record, so that validation and
    // CollectNullFields below see what the user last typed.
    Table->UpdateRecord();
    Accepted = ValidateData();
    CollectNullFields();
    // The plan, its emptied fields and its forums stand or fall together.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        TxpEditForm::SaveData();
        // Accepted is tested after the base save, so a refused plan gets neither NULL updates nor
        // conference changes.
        if (!Accepted)
            return;
        // Computed again here because a new plan has no usable key before the base save. The
        // document steps below rely on this path.
        FolderName = xp::format(QStringLiteral("science_plan\\%d\\"), {qint32(xp::varToInt64(ID))});
        WriteNullFields();
        SaveForums();
    });
    if (!Accepted)
        return;
    if (NewDocument) {
        // The folder is listed before the upload, so names holds only the files that were there
        // earlier. With a.pdf stored and b.pdf picked, b.pdf is uploaded and then a.pdf removed.
        TStringList listed;
        dataModule().ListServerFolders({FolderName}, listed);
        QStringList names;
        for (int i = 0; i < listed.Count(); ++i)
            names << listed.Strings(i).trimmed();
        const QString wanted = QFileInfo(DocumentName).fileName().trimmed();
        // The new document goes up first: a refused upload keeps the signed one.
        if (!DocumentName.isEmpty() && !UploadScan())
            return;
        for (const QString &n : names)
            if (n != wanted)
                dataModule().qdmConnection()->RemoveFile(ConcatPaths({FolderName, n}));
        // Changes DocumentName from the local path to the name on the server, which DownloadScan
        // joins to FolderName.
        DocumentName = wanted;
        NewDocument = false;
    }
}

// Saves and keeps the form open.
void TSciencePlanEditForm::ApplyButtonClick()
{
    // Has to run before SaveData. SaveData writes the chosen status into the field first, and
    // ValidateData, comparing the field with the combo box, then no longer sees a status change to
    // check.
    if (!ValidateData())
        return;
    SaveData();
    if (Accepted)
        LoadData();
}

// Only remembers the chosen file; SaveData uploads it. Until then DocumentName is a full local
// path and NewDocument is true, a pair the other document methods rely on.
void TSciencePlanEditForm::sbScanUploadClick()
{
    if (IsNewRecord())
        return;
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString path = xp::runFileDialog(dialog);
    if (path.isEmpty())
        return;
    // Asked when a document is already attached, stored or just picked. Refusing keeps the former
    // one.
    if (!DocumentName.isEmpty() && !ConfirmYesNo(QStringLiteral("Заменить файл на сервере?")))
        return;
    if (!CheckUploadFileSize(path)) {
        program_messages::Information(QStringLiteral("Невозможно загрузить файл, файл слишком велик"));
        return;
    }
    DocumentName = path;
    edtScan->setText(QFileInfo(path).fileName().trimmed());
    NewDocument = true;
    MarkModified();
}

// Uploads the file DocumentName points to, which must be a local path, under its bare name in the
// plan's folder. Returns false after telling the user, and SaveData then leaves the old files in
// place.
bool TSciencePlanEditForm::UploadScan()
{
    const xp::TWaitCursor waitCursor;
    // The size is checked again because the file may have changed between picking and saving.
    if (!CheckUploadFileSize(DocumentName)) {
        program_messages::Information(QStringLiteral("Невозможно загрузить файл, файл слишком велик"));
        return false;
    }
    try {
        dataModule().qdmConnection()->UploadFile(DocumentName, ConcatPaths({FolderName, QFileInfo(DocumentName).fileName()}),
                                                 false, nullptr);
    } catch (const std::exception &e) {
        program_messages::ErrorReport(xp::exceptionMessage(e));
        return false;
    }
    return true;
}

void TSciencePlanEditForm::sbScanDeleteClick()
{
    if (!ConfirmYesNo(QStringLiteral("Удалить файл с сервера?")))
        return;
    DeleteScan();
}

// Acts on the server at once, without waiting for a save, and removes all files listed in the
// plan's folder. A file that was picked but not uploaded is forgotten too, since DocumentName and
// NewDocument are reset.
void TSciencePlanEditForm::DeleteScan()
{
    TStringList listed;
    dataModule().qdmConnection()->GetDirectoryListing(FolderName, listed);
    for (int i = 0; i < listed.Count(); ++i)
        dataModule().qdmConnection()->RemoveFile(ConcatPaths({FolderName, listed.Strings(i).trimmed()}));
    DocumentName.clear();
    NewDocument = false;
    edtScan->clear();
}

void TSciencePlanEditForm::sbScanDownloadClick()
{
    // A newly picked file is not on the server yet, and DocumentName holds a local path that would
    // not fit behind FolderName.
    if (NewDocument) {
        program_messages::Information(QStringLiteral("Для скачивания файла с сервера сохраните изменения"));
        return;
    }
    DownloadScan();
}

// Asks for a target, checks that it can be written and fetches the document from the plan's
// folder.
void TSciencePlanEditForm::DownloadScan()
{
    if (edtScan->text().isEmpty())
        return;
    const QFileInfo document(DocumentName);
    QFileDialog dialog(this, QStringLiteral("Сохранение файла"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(xp::filterToNameFilters(QStringLiteral("Все файлы (*.*)|*.*")));
    // Suggests the name without its last suffix, which is put back below: "plan.v2.pdf" is offered
    // as "plan.v2" and saved as "plan.v2.pdf".
    dialog.selectFile(document.completeBaseName());
    QString target = xp::runFileDialog(dialog);
    if (target.isEmpty())
        return;
    if (!document.suffix().isEmpty())
        target += u'.' + document.suffix();
    // The dialog saw the name before the suffix was added, so whether the final file exists has to
    // be asked here.
    if (QFileInfo::exists(target)
        && !ConfirmYesNo(QStringLiteral("Файл \"") + target + QStringLiteral("\" существует. Перезаписать?")))
        return;
    {
        // Tests whether the target can be opened for writing before the download starts. Append
        // mode leaves the contents of an existing file untouched, and a file that the test itself
        // created is removed again.
        QFile probe(target);
        const bool existed = probe.exists();
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            program_messages::Warning(QStringLiteral("Процесс с таким именем уже запущен."));
            return;
        }
        probe.close();
        if (!existed)
            probe.remove();
    }
    try {
        dataModule().DownloadFile(ConcatPaths({FolderName, DocumentName}), target);
    } catch (const std::exception &e) {
        program_messages::ErrorReport(QStringLiteral("Невозможно сохранить файл \"") + target + QStringLiteral("\".\r\n")
                                      + xp::exceptionMessage(e));
    }
}

// --- printing

void TSciencePlanEditForm::PrintButtonPlanClick()
{
    // The print works in three stages: temporary tables with the plan's data, variables with texts
    // and switches, and the selector dialog that decides what is shown. The tables are filled from
    // the saved rows, whereas the block switches further down follow the boxes on screen.
    const qint32 id = qint32(xp::varToInt64(ID));
    const qint32 year = Table->FieldByName(QStringLiteral("year"))->AsInteger();
    // Temporary tables live as long as the database session, so a second print in the same session
    // would fail to create them without the DROP. Values fill the placeholders of the whole text,
    // fragments included.
    const auto make = [](const char *Name, const QString &Create, std::initializer_list<QVariant> Values) {
        dataModule().ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(Name) + QStringLiteral("; \r\n")
                                + xp::format(Create, Values));
    };
    // A block's position, rank, name and date only when the saved block is on.
    QString blocks;
    // Each pass adds four columns with a trailing comma, so the fixed column list must follow
    // directly after blocks. A block that is off yields NULL in all four.
    for (const char *b : {"approve", "agree", "sign"}) {
        const QString p = QLatin1String(b);
        blocks += xp::format(QStringLiteral("  CASE WHEN %0:s IS TRUE THEN %0:s_position_title END AS %0:s_position_title, \r\n"
                                            "  CASE WHEN %0:s IS TRUE THEN %0:s_rank END AS %0:s_rank, \r\n"
                                            "  CASE WHEN %0:s IS TRUE THEN %0:s_fio_title END AS %0:s_fio_title, \r\n"
                                            "  CASE WHEN %0:s IS TRUE THEN xp_fget_rus_report_date(%0:s_date) END AS %0:s_date, \r\n"),
                             {p});
    }
    make("tmp_rpt_splan_main",
         QStringLiteral("CREATE TEMPORARY TABLE tmp_rpt_splan_main AS SELECT title, plan_date, \r\n") + blocks
             + QStringLiteral("  prior_research, sci_management, dissertations, inventions, publications, conferences, \r\n"
                              "  exercise_research, marking, marking_content \r\n"
                              "FROM science_plan WHERE id = %0:d"),
         {id});
    // Uses the same year and division filter as the form's section 1. The left joins to both
    // co-executor tables multiply rows: a work with two entries in one and three in the other
    // appears six times for each division link, so a reader of this table must expect repeated
    // idorder values.
    make("tmp_rpt_splan",
         QStringLiteral("CREATE TEMPORARY TABLE tmp_rpt_splan AS SELECT o.idorder, xp_get_order_target(o.idorder) AS razdel, \r\n"
                        "  o.nir_section, ns.title AS nir_section_title, o.category, o.nir_name, o.orderdate, \r\n  ")
             + QLatin1String(ResearchCloseDate)
             + QStringLiteral(" AS ord_close_date, \r\n"
                              "  c.shortname AS client, kd.shortname AS kcvd_shortname, oc.shortname AS occ_shortname, \r\n"
                              "  o.nir_content AS results, o.okr_code, t.order_type, o.purpose, \r\n  ")
             + QLatin1String(ResearchPeople) + QStringLiteral(", \r\n  ") + QLatin1String(ResearchDivisions)
             + QStringLiteral(" AS \"Dep\", \r\n"
                              "  xp_f_get_mid_fio(o.nir_main_executor, 0) AS main_executer \r\n"
                              "FROM orders o \r\n"
                              "JOIN nir_sections ns ON ns.ns_id = o.nir_section \r\n"
                              "LEFT JOIN l_order_division od ON od.f_order = o.idorder \r\n"
                              "LEFT JOIN order_types t ON t.order_type_id = o.order_type_id \r\n"
                              "LEFT JOIN xp_clients c ON c.idclient = o.client \r\n"
                              "LEFT JOIN l_order_kafedra_coexecutors lk ON lk.idorder = o.idorder \r\n"
                              "LEFT JOIN vw_divisions kd ON kd.id = lk.idsd \r\n"
                              "LEFT JOIN l_order_org_coexecutors lo ON lo.idorder = o.idorder \r\n"
                              "LEFT JOIN xp_clients oc ON oc.idclient = lo.idclient \r\n")
             + QLatin1String(ResearchFilter) + QStringLiteral("ORDER BY o.category,razdel,o.nir_name"),
         {year, DivisionID});
    // Holds the items of sections 2, 4, 5 and 7 together; the part column tells them apart.
    make("tmp_rpt_splan2",
         QStringLiteral("CREATE TEMPORARY TABLE tmp_rpt_splan2 AS SELECT m.part, m.id, m.name, m.goal, m.work_time, \r\n"
                        "  xp_f_get_mid_fio(m.manager,1) AS manager, m.staff, m.load, g.name AS grp \r\n"
                        "FROM science_load m LEFT JOIN c_science_load_groups g ON g.id = m.grp \r\n"
                        "WHERE m.science_plan = %0:d ORDER BY m.part,g.name,m.name"),
         {id});
    // Renames org and target to manager and staff and joins the two dates into work_time, which
    // gives conferences the same column names as the items in tmp_rpt_splan2. CONCAT treats a
    // missing date as empty text.
    make("tmp_rpt_splan3",
         QStringLiteral("CREATE TEMPORARY TABLE tmp_rpt_splan3 AS SELECT reason, goal, name, place, \r\n"
                        "  CONCAT(to_char(date_start, 'dd.mm.yy'), ' - ', CHR(13), CHR(10), to_char(date_end, 'dd.mm.yy')) AS work_time, \r\n"
                        "  org AS manager, target AS staff, forum_type \r\n"
                        "FROM science_forum WHERE science_plan = %0:d"),
         {id});
    // The joins to people and xp_personal_file are inner ones, so a dissertation appears only if
    // its author has rows in both. Sorting starts with the author's category.
    make("tmp_disser",
         QStringLiteral("CREATE TEMPORARY TABLE tmp_disser AS SELECT d.dis_id, d.type, d.direction, d.begdate, d.enddate, d.results, \r\n"
                        "  s.code, cat.name AS category \r\n"
                        "FROM dissertations d \r\n"
                        "LEFT JOIN science_specialization s ON s.sid = d.science_specialization \r\n"
                        "JOIN people p ON p.mid = d.mid \r\n"
                        "JOIN xp_personal_file pf ON pf.mid = d.mid \r\n"
                        "LEFT JOIN prep_struc_category cat ON cat.cid = pf.category \r\n"
                        "WHERE %0:d BETWEEN EXTRACT(YEAR FROM d.begdate) AND EXTRACT(YEAR FROM d.enddate) \r\n"
                        "ORDER BY cat.name, type, enddate,begdate"),
         {year});

    // Two separate sets: variables is filled here, flags is filled by the selector dialog and
    // later receives the edited title.
    TxpMemParamManager flags, variables;
    TxpApp &app = xpApp();
    // The report engine draws the pictures loaded with the settings under these names.
    variables.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    variables.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    variables.SetParam(QStringLiteral("Dep_Name"), app.DepName);
    QVariant gou;
    dataModule().GetValueFromSQL(gou, QStringLiteral("SELECT o.value FROM options o WHERE o.\"name\" = 'GOU_Name1' "));
    // Options are stored as bytes.
    QString gouName = xp::varIsEmptyOrNull(gou) ? QString() : QString::fromUtf8(gou.toByteArray()).trimmed();
    // The stored option wins; the application's own name is used when the option is missing or
    // blank.
    if (gouName.isEmpty())
        gouName = app.GOUName;
    variables.SetParam(QStringLiteral("GOU_Name"), gouName);
    // g[4] is the digit in the column name, so goal1_name becomes the variable g1n, and in the
    // next loop goal1_desc becomes g1. Renaming these columns so that the digit moves would break
    // both.
    for (const char *g : {"goal1_name", "goal2_name", "goal3_name"})
        variables.SetParam(QStringLiteral("g%1n").arg(g[4]), fieldText(g));
    for (const char *g : {"goal1_desc", "goal2_desc", "goal3_desc"})
        variables.SetParam(QStringLiteral("g%1").arg(g[4]), fieldText(g));
    variables.SetParam(QStringLiteral("ukaz"), fieldText("ukaz"));
    variables.SetParam(QStringLiteral("Year"), fieldText("year"));
    variables.SetParam(QStringLiteral("city"), app.ResidingTown);
    variables.SetParam(QStringLiteral("AddToPrintGeneralCharacteristics"), cbAppendixInclude->isChecked());
    variables.SetParam(QStringLiteral("AddToPrintOrgInstructions"), cbUkazInclude->isChecked());
    const char *const checked[] = {"ApproveChecked", "AgreeChecked", "SignChecked"};
    for (int b = 0; b < 3; ++b)
        variables.SetParam(QLatin1String(checked[b]), Blocks[b].Check->isChecked() ? 1 : 0);
    variables.SetParam(QStringLiteral("MarkingChecked"), cxMarking->isChecked() ? 1 : 0);
    QString division;
    // For an institution plan the variable stays empty, and the title below is then composed
    // without a division.
    if (DivisionMode)
        dataModule().GetStringFromSQL(division, xp::format(QStringLiteral("SELECT name FROM vw_divisions WHERE id = %d"), {DivisionID}));
    variables.SetParam(QStringLiteral("Division"), division);

    TxpReportSectionSelectorForm selector(this);
    // The dialog keeps a pointer to flags, which must therefore live as long as the selector.
    // Being declared earlier in this function, it does.
    selector.Variables = &flags;
    const char *const sections[][2] = {
        {"Главная", "SectionMainVisible"},
        {"I. Приоритетные исследования", "Section1Visible"},
        {"II. Исследования на учениях", "Section2Visible"},
        {"III. Проведение научных конференций", "Section3Visible"},
        {"IV. Разработка научных трудов", "Section4Visible"},
        {"V. Изобретательская работа", "Section5Visible"},
        {"VI. Диссертационные исследования", "Section6Visible"},
        {"VII. Руководство научной работой. Прочие мероприятия", "Section7Visible"},
        {"Лист согласования", "ApprovalVisible"},
    };
    // These sections are offered as selected, while the line naming who made the report is offered
    // as off.
    for (const auto &s : sections)
        selector.AddSection(QString::fromUtf8(s[0]), QLatin1String(s[1]), true);
    selector.AddSection(QStringLiteral("Показать кто создавал отчёт"), QStringLiteral("FooterVisible"), false);
    QString title = QStringLiteral("научной работы");
    if (!division.isEmpty())
        title += QLatin1Char(' ') + division;
    // For 2024 the last line names 2024 as the plan year and 2025 and 2026 as the planning period.
    title += QStringLiteral("\r\n") + gouName + QStringLiteral("\r\n")
             + xp::format(QStringLiteral("на %0:d год и на плановый период %1:d и %2:d годов"), {year, year + 1, year + 2});
    selector.AddTextSection(QStringLiteral("ПЛАН"), title);
    selector.ShowModal();
    // Closing the dialog without printing ends here. The temporary tables remain until the next
    // print drops them or the session ends.
    if (!selector.Printed)
        return;
    // The title is read back from the dialog because the user can edit it there.
    flags.SetParam(QStringLiteral("plan_title"), QStringLiteral("<b>ПЛАН</b>\r\n") + selector.GetText());
    xp::ShowReportWithParam(QStringLiteral("План научной работы вуза"), variables, &flags, 0);
}
