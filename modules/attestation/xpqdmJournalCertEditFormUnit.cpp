/*
 * Edits one exam or credit sheet: its header fields, the matrix of learners and grades, admission,
 * examiners and scans. LoadData sets FJcid, which nearly every query here uses, and LoadGrades
 * then turns the temporary table tmp_grades into the matrix. The matrix cells hold raw pointers to
 * learner, sheet and grade objects owned by m_students, m_certs and m_grades, so cells and vectors
 * must be cleared together. Admission changes stay in memory until SaveData writes them with the
 * sheet and the examiners in one transaction. SetAccess decides ReadOnly from the user's rights
 * and ties to the sheet.
 */
#include "xpqdmJournalCertEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "JournalCertRetakeEditFormUnit.h"

#include "AdvGlowButton.h"
#include "AdvStringGrid.h"
#include "ModuleContract.h"
#include "Clock.h"
#include "cxTreeList.h"
#include "xpFilesFrameUnit.h"
#include "xpLookupFormUnit.h"
#include "TableEventsCatalogue.h"
#include "xpAppUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "Field.h"
#include "ModuleSql.h"
#include "TImageList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using attestation::TCert;
using attestation::TGrade;
using attestation::TStudent;

namespace {

// Wraps a plain pointer for storage in a grid cell. The cell does not own the object; the form's
// vectors do, so the object must outlive the cell's value.
template <class T> QVariant certCellObject(T *Object)
{
    return QVariant::fromValue(static_cast<void *>(Object));
}

// Turns a cell's value back into an object by looking for the pointer among the owned ones. The
// stored pointer is compared but not dereferenced, so an empty cell, a stale pointer or an object
// of another vector gives nullptr.
template <class T> T *certCellObjectOf(const QVariant &Value, const std::vector<std::unique_ptr<T>> &Owned)
{
    void *p = Value.value<void *>();
    if (!p)
        return nullptr;
    for (const auto &o : Owned)
        if (o.get() == p)
            return o.get();
    return nullptr;
}

// Draws a 16 by 16 check box in the current application style, for use as an image in the matrix
// rather than a live widget.
QPixmap certCheckPicture(bool Checked)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 16, 16);
    option.state = QStyle::State_Enabled | (Checked ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    return pixmap;
}

// Mouse presses of the matrix go to the form's handler by cell.
class TCertGradesMouse : public QObject
{
public:
    // The grid is the parent, so the filter is deleted together with the grid it points to.
    TCertGradesMouse(TAdvStringGrid *Grid, std::function<void(int, int)> Handler)
        : QObject(Grid), m_grid(Grid), m_handler(std::move(Handler))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::MouseButtonPress) {
            // The filter is installed on the viewport, so the event position is already in the
            // coordinates in which the cells are drawn.
            const QPoint cell = m_grid->MouseToCell(static_cast<QMouseEvent *>(Event)->position().toPoint());
            // A negative column or row means the press hit no cell, and the handler is not called.
            if (cell.x() >= 0 && cell.y() >= 0)
                m_handler(cell.x(), cell.y());
        }
        // Returning false lets the grid process the press as well, so its own focus and selection
        // handling still happens.
        return false;
    }

private:
    TAdvStringGrid *m_grid;
    std::function<void(int, int)> m_handler;
};

// The matrix paints its cells through the form.
class TCertGradesGrid : public TAdvStringGrid
{
public:
    using TPaint = std::function<void(QPainter &, int, int, const QRect &)>;
    TCertGradesGrid(QWidget *Parent, TPaint Paint) : TAdvStringGrid(Parent), m_paint(std::move(Paint)) {}

protected:
    // The whole cell is left to the callback. The draw state is ignored, so a selected or focused
    // cell gets no highlight from here.
    void DrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect, TGridDrawState) override
    {
        m_paint(Painter, Col, Row, Rect);
    }

private:
    TPaint m_paint;
};

} // namespace

// The widgets must exist before FinishCreate, since the form's steps use them without checking for
// null.
TxpqdmJournalCertEditForm::TxpqdmJournalCertEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

// Empties the cells while the grid still exists; child widgets are destroyed later, by the base
// class, after the vectors would already be gone.
TxpqdmJournalCertEditForm::~TxpqdmJournalCertEditForm()
{
    ClearGrades();
}

// Creates the widgets, places them and connects the signals. Handlers run through Guard under a
// name. Where a widget has a change handler, code that sets it from data blocks its signals, so
// that a handler means a change by the user.
void TxpqdmJournalCertEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpqdmJournalCertEditForm"));
    Table->SetTableName(QStringLiteral("JournalCertification"));
    Table->KeyField = QStringLiteral("jcid");
    auto *layout = new QVBoxLayout(ClientPanel);
    auto *fields = new QFormLayout;
    layout->addLayout(fields);
    // Adds a labelled line edit to the form layout. Disabled ones show values that LoadData or
    // NewData fills in and that SaveData does not read back.
    const auto line = [this, fields](const char *Name, const QString &Label, bool Enabled) {
        auto *e = new QLineEdit(ClientPanel);
        e->setObjectName(QString::fromLatin1(Name));
        e->setEnabled(Enabled);
        fields->addRow(Label, e);
        return e;
    };
    const auto check = [this, fields](const char *Name, const QString &Caption) {
        auto *c = new QCheckBox(Caption, ClientPanel);
        c->setObjectName(QString::fromLatin1(Name));
        fields->addRow(QString(), c);
        return c;
    };
    DateEdit = line("DateEdit", QStringLiteral("Дата"), false);
    GroupEdit = new QComboBox(ClientPanel);
    GroupEdit->setObjectName(QStringLiteral("GroupEdit"));
    GroupEdit->setEnabled(false);
    fields->addRow(QStringLiteral("Группа"), GroupEdit);
    RxDBLookupCombo2 = new QComboBox(ClientPanel);
    RxDBLookupCombo2->setObjectName(QStringLiteral("RxDBLookupCombo2"));
    RxDBLookupCombo2->setEnabled(false);
    fields->addRow(QStringLiteral("Дисциплина"), RxDBLookupCombo2);
    edtJNumber = line("edtJNumber", QStringLiteral("Номер ведомости"), true);
    // The limit matches SaveData, which also cuts the number to 10 characters.
    edtJNumber->setMaxLength(10);
    roExamType = line("roExamType", QStringLiteral("Форма итогового контроля"), false);
    cbIsClosed = check("cbIsClosed", QStringLiteral("Закрыта"));
    ToDiplomEdit = check("ToDiplomEdit", QStringLiteral("Оценки в диплом"));
    cbIsTemplateJURV = check("cbIsTemplateJURV", QStringLiteral("Шаблон ЮРВ"));
    cbAllowance = check("cbAllowance", QStringLiteral("Допуск всей группе"));
    lblNotAllAdmitted = new QLabel(QStringLiteral("Допущены не все обучающиеся в группе"), ClientPanel);
    lblNotAllAdmitted->setObjectName(QStringLiteral("lblNotAllAdmitted"));
    fields->addRow(QString(), lblNotAllAdmitted);
    cbRoom = new QComboBox(ClientPanel);
    cbRoom->setObjectName(QStringLiteral("cbRoom"));
    fields->addRow(QStringLiteral("Аудитория"), cbRoom);
    cxCathedra = new QComboBox(ClientPanel);
    cxCathedra->setObjectName(QStringLiteral("cxCathedra"));
    fields->addRow(QStringLiteral("Кафедра"), cxCathedra);
    cxRetake = check("cxRetake", QStringLiteral("Пересдача"));
    // The box states that the sheet is a dependent one. LoadData shows it when the sheet has a
    // root sheet, and a handler below keeps it ticked.
    cxRetake->setChecked(true);
    cxRetake->setVisible(false);
    mExamPeople = new QPlainTextEdit(ClientPanel);
    mExamPeople->setObjectName(QStringLiteral("mExamPeople"));
    mExamPeople->setReadOnly(true);
    mExamPeople->setMaximumHeight(60);
    fields->addRow(QStringLiteral("Экзаменатор:"), mExamPeople);
    Grades = new TCertGradesGrid(ClientPanel,
                                 [this](QPainter &P, int Col, int Row, const QRect &R) { GradesDrawCell(P, Col, Row, R); });
    Grades->setObjectName(QStringLiteral("Grades"));
    // Four leading columns have fixed roles: 0 the tick for a new sheet, 1 the row number, 2 the
    // name, 3 the admission. Sheets start at column 4, and that number is relied on throughout the
    // matrix code.
    Grades->setColCount(4);
    Grades->setRowCount(1);
    Grades->setFixedRows(1);
    Grades->setFixedCols(0);
    Grades->setColWidths(0, 22);
    Grades->setColWidths(1, 30);
    Grades->setColWidths(2, 220);
    Grades->setColWidths(3, 60);
    Pages = new QTabWidget(ClientPanel);
    Pages->setObjectName(QStringLiteral("Pages"));
    Pages->addTab(Grades, QStringLiteral("Оценки"));
    SostavPage = new QWidget(Pages);
    SostavPage->setObjectName(QStringLiteral("SostavPage"));
    auto *sostav = new QVBoxLayout(SostavPage);
    Grid = new TcxTreeList(SostavPage);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The hidden column carries the examiner's mid, which TransferOutButtonClick reads to know
    // whom to delete.
    IDColumn = Grid->CreateColumn();
    IDColumn->setName(QStringLiteral("IDColumn"));
    IDColumn->setVisible(false);
    TeacherColumn = Grid->CreateColumn();
    TeacherColumn->setName(QStringLiteral("TeacherColumn"));
    TeacherColumn->Caption()->setText(QStringLiteral("Фамилия И.О."));
    TeacherColumn->setWidth(260);
    TeacherTypeColumn = Grid->CreateColumn();
    TeacherTypeColumn->setName(QStringLiteral("TeacherTypeColumn"));
    TeacherTypeColumn->Caption()->setText(QStringLiteral("Преподаватель"));
    TeacherTypeColumn->setWidth(160);
    Grid->ApplyBands(0);
    sostav->addWidget(Grid, 1);
    auto *sostavButtons = new QHBoxLayout;
    TransferInButton = new TAdvGlowButton(SostavPage);
    TransferInButton->setObjectName(QStringLiteral("TransferInButton"));
    TransferInButton->setText(QStringLiteral("Добавить"));
    TransferOutButton = new TAdvGlowButton(SostavPage);
    TransferOutButton->setObjectName(QStringLiteral("TransferOutButton"));
    TransferOutButton->setText(QStringLiteral("Удалить"));
    sostavButtons->addWidget(TransferInButton);
    sostavButtons->addWidget(TransferOutButton);
    sostavButtons->addStretch(1);
    sostav->addLayout(sostavButtons);
    Pages->addTab(SostavPage, QStringLiteral("Экзаменатор"));
    PageScan = new QWidget(Pages);
    PageScan->setObjectName(QStringLiteral("PageScan"));
    auto *scan = new QVBoxLayout(PageScan);
    xpFilesFrame = new TxpFilesFrame(PageScan);
    xpFilesFrame->setObjectName(QStringLiteral("xpFilesFrame"));
    scan->addWidget(xpFilesFrame, 1);
    Pages->addTab(PageScan, QStringLiteral("Сканы ведомостей"));
    layout->addWidget(Pages, 1);
    // The caption is left out here because LoadData chooses it together with FNewSheetKind.
    RetakeButton = new TAdvGlowButton(BottomPanel);
    RetakeButton->setObjectName(QStringLiteral("RetakeButton"));
    ApplyButton = new TAdvGlowButton(BottomPanel);
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    ApplyButton->setText(QStringLiteral("Сохранить и продолжить"));
    SetSaveAndContinueButton(ApplyButton);
    EditButton = new TAdvGlowButton(BottomPanel);
    EditButton->setObjectName(QStringLiteral("EditButton"));
    // Its caption is two lines, "Перенести дату" over "промежуточного контроля".
    EditButton->setText(QStringLiteral("Перенести дату\nпромежуточного контроля"));
    // Consecutive indexes put these three buttons, in this order, before whatever the base form
    // already placed in the bottom panel.
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout())) {
        bottom->insertWidget(0, RetakeButton);
        bottom->insertWidget(1, EditButton);
        bottom->insertWidget(2, ApplyButton);
    }
    connect(TransferInButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("TransferInButtonClick"), [this] { TransferInButtonClick(); }); });
    connect(TransferOutButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("TransferOutButtonClick"), [this] { TransferOutButtonClick(); }); });
    connect(RetakeButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RetakeButtonClick"), [this] { RetakeButtonClick(); }); });
    connect(EditButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("EditButtonClick"), [this] { EditButtonClick(); }); });
    connect(cbIsClosed, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("cbIsClosedChange"), [this] { cbIsClosedChange(); }); });
    // The number is no field of the record until the save writes it.
    connect(edtJNumber, &QLineEdit::textEdited, this, [this] { MarkModified(); });
    connect(cbAllowance, &QCheckBox::toggled, this,
            [this] { Guard(QStringLiteral("cbAllowanceChange"), [this] { cbAllowanceChange(); }); });
    // Undoes a click by ticking the box again. It stays enabled yet cannot be changed, and the
    // blocker keeps the handler from calling itself.
    connect(cxRetake, &QCheckBox::toggled, this, [this] {
        const QSignalBlocker block(cxRetake);
        cxRetake->setChecked(true);
    });
    // Reloading after the save rebuilds the matrix and the captions from the database, for example
    // after the sheet was closed.
    connect(ApplyButton, &QPushButton::clicked, this, [this] {
        Guard(QStringLiteral("ApplyButtonClick"), [this] {
            SaveData();
            LoadData();
        });
    });
    // The order of the two images matters: GradesDrawCell draws index 0 for a selected learner and
    // index 1 for an unselected one.
    CheckImages = new TImageList(this, 16, 16);
    CheckImages->Add(certCheckPicture(true));
    CheckImages->Add(certCheckPicture(false));
    // A scrolling widget receives its mouse presses on the viewport, so the filter has to be
    // installed there and not on the grid itself.
    Grades->viewport()->installEventFilter(
        new TCertGradesMouse(Grades, [this](int Col, int Row) { Guard(QStringLiteral("GradesMouseDown"), [=, this] {
                                 GradesMouseDown(Col, Row);
                             }); }));
}

// The learner of a row is kept in its cell of column 0. The header, the totals rows and rows out
// of range give nullptr, and callers rely on that to skip them.
TStudent *TxpqdmJournalCertEditForm::StudentOf(int Row) const
{
    return Row > 0 && Row < Grades->RowCount() ? certCellObjectOf(Grades->GetCellObject(0, Row), m_students) : nullptr;
}

// The sheet of a column is kept in its header cell. The four leading columns give nullptr; the
// column of final grades gives an object whose Jcid is -1.
TCert *TxpqdmJournalCertEditForm::CertOf(int Col) const
{
    return Col >= 4 && Col < Grades->ColCount() ? certCellObjectOf(Grades->GetCellObject(Col, 0), m_certs) : nullptr;
}

// An object in a cell means that the learner belongs to that sheet, even when no grade has been
// given yet; nullptr means that there is no entry.
TGrade *TxpqdmJournalCertEditForm::GradeOf(int Col, int Row) const
{
    return Col >= 4 && Col < Grades->ColCount() && Row > 0 && Row < Grades->RowCount()
               ? certCellObjectOf(Grades->GetCellObject(Col, Row), m_grades)
               : nullptr;
}

// The first of the three summary rows that LoadGrades appends. With a header, 20 learners and the
// summary there are 24 rows, so the result is 21. Before the summary exists the value is
// meaningless: a lone header row gives -2.
int TxpqdmJournalCertEditForm::TotalsRow() const
{
    return Grades->RowCount() - 3;
}

// Brings the matrix back to its header row and four leading columns and frees the objects behind
// it. The cells go first, so no cell is left pointing to a freed object. Pointers got from
// StudentOf, CertOf or GradeOf are invalid afterwards.
void TxpqdmJournalCertEditForm::ClearGrades()
{
    if (Grades) {
        Grades->ClearCellProperties();
        Grades->setRowCount(1);
        Grades->setColCount(4);
    }
    m_students.clear();
    m_certs.clear();
    m_grades.clear();
}

// Fills tmp_grades with one row per sheet and learner, covering the open sheet and the sheets that
// name it as their root. A sheet without a root takes the whole group as it stood on the sheet's
// date; a dependent one takes just the learners listed for it in jc_retake_students. LoadGrades
// reads the result, so this must run first.
void TxpqdmJournalCertEditForm::BuildGradesTable()
{
    TxpDataModule &dm = dataModule();
    QString pair;
    // Returns term and control type as one string, such as "12,5", which is split below. Both come
    // from the root sheet, or from the sheet itself if it has none, so a retake held in a later
    // term still belongs to the original term. The outer coalesce gives "0,0" when no row is
    // found.
    dm.GetStringFromSQL(
        pair, xp::format(QStringLiteral(
                             "SELECT coalesce((SELECT concat(coalesce(gt.trmid, 0), ',', coalesce(et.trmtid, 0)) "
                             "FROM journalcertification jc "
                             "JOIN journalcertification m ON m.jcid = coalesce(nullif(jc.root_jcid, 0), jc.jcid) "
                             "LEFT JOIN vw_group_terms gt ON gt.gid = jc.gid AND m.certdate BETWEEN gt.term_begin AND gt.term_end "
                             "LEFT JOIN qdm_schedule s ON s.sheid = m.f_qdm_schedule "
                             "LEFT JOIN eventtools et ON et.typeid = s.pair_type_id "
                             "WHERE jc.jcid = %0:d ORDER BY gt.trmid LIMIT 1), '0,0')"),
                         {FJcid}));
    FTermId = pair.section(u',', 0, 0).toInt();
    FControlType = pair.section(u',', 1, 1).toInt();
    QString date;
    QString group;
    QString course;
    dm.GetStringFromSQL(date, xp::format(QStringLiteral("SELECT coalesce(to_char(certdate, 'YYYY-MM-DD'), '') FROM "
                                                        "journalcertification WHERE jcid = %0:d"),
                                         {FJcid}));
    dm.GetStringFromSQL(group, xp::format(QStringLiteral("SELECT coalesce(gid, 0) FROM journalcertification WHERE jcid = %0:d"),
                                          {FJcid}));
    dm.GetStringFromSQL(course, xp::format(QStringLiteral("SELECT coalesce(cid, 0) FROM journalcertification WHERE jcid = %0:d"),
                                           {FJcid}));
    // The date travels as fixed ISO text, so parsing does not depend on regional settings. A sheet
    // without a date gives an empty string, an invalid QDate, and NULL in the script.
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    const QString literal = day.isValid() ? SqlDateLiteral(xp::dateToDays(day)) : QStringLiteral("NULL");
    // One script: the group on the sheet date, the sheets with their
    // learners, admissions, grades, the final grade and the right to sit again.
    dm.ExecuteSQL(xp::format(
        QStringLiteral(
            "SELECT xp_fill_groupuser_period(%1:s, %1:s, %2:d);\r\n"
            "DROP TABLE IF EXISTS tmp_grades;\r\n"
            "CREATE TEMPORARY TABLE tmp_grades AS SELECT DISTINCT jc.jcid, nullif(jc.root_jcid, 0) AS root_jcid, jc.certdate, "
            "CASE WHEN nullif(jc.root_jcid, 0) IS NULL OR jc.retake IS NULL THEN 0 WHEN jc.retake < 0 THEN jc.retake "
            "ELSE jc.retake + 1 END AS retake, jc.jnumber::text AS jnumber, coalesce(jc.closed, 0) AS closed, "
            "jrs.mid AS jrs_mid, gp.mid "
            "FROM journalcertification jc JOIN groupuser_period gp ON gp.gid = %2:d "
            "LEFT JOIN jc_retake_students jrs ON jrs.jcid = jc.jcid AND jrs.mid = gp.mid "
            "WHERE (jc.jcid = %0:d OR jc.root_jcid = %0:d) AND (nullif(jc.root_jcid, 0) IS NULL OR jrs.mid IS NOT NULL);\r\n"
            "ALTER TABLE tmp_grades ADD COLUMN dopusk text DEFAULT 'False';\r\n"
            "UPDATE tmp_grades t SET dopusk = (SELECT g.grade FROM term_grades g WHERE g.mid = t.mid AND g.cid = %3:d AND "
            "g.trmid = %4:d AND g.trmtid = 11 ORDER BY g.id_term_grades DESC LIMIT 1) WHERE EXISTS (SELECT 1 FROM term_grades "
            "g WHERE g.mid = t.mid AND g.cid = %3:d AND g.trmid = %4:d AND g.trmtid = 11);\r\n"
            "ALTER TABLE tmp_grades ADD COLUMN grade text;\r\n"
            "UPDATE tmp_grades t SET grade = (SELECT g.grade FROM term_grades g WHERE g.mid = t.mid AND g.jcid = t.jcid AND "
            "g.trmtid = %5:d ORDER BY g.id_term_grades DESC LIMIT 1);\r\n"
            "ALTER TABLE tmp_grades ADD COLUMN final_grade text;\r\n"
            "UPDATE tmp_grades t SET final_grade = (SELECT x.grade FROM tmp_grades x WHERE x.mid = t.mid AND "
            "coalesce(x.grade, '') <> '' ORDER BY x.certdate DESC, x.retake DESC LIMIT 1) WHERE t.root_jcid IS NULL;\r\n"
            "ALTER TABLE tmp_grades ADD COLUMN can_re integer DEFAULT 0;\r\n"
            "UPDATE tmp_grades t SET can_re = CASE WHEN (SELECT count(*) FROM tmp_grades x JOIN schedule_grades_values v ON "
            "v.value = x.grade WHERE x.mid = t.mid AND ((v.isgrade = -1 AND v.positive_grade IS NOT TRUE) OR "
            "(v.absent_sign = -1 AND v.good_reason = 0))) < 3 THEN 1 ELSE 0 END WHERE t.root_jcid IS NULL AND NOT EXISTS "
            "(SELECT 1 FROM schedule_grades_values v WHERE v.value = t.final_grade AND v.isgrade = -1 AND "
            "v.positive_grade IS TRUE);\r\n"
            "ALTER TABLE tmp_grades ADD COLUMN grade_absent boolean DEFAULT false;\r\n"
            "ALTER TABLE tmp_grades ADD COLUMN grade_is_grade boolean DEFAULT false;\r\n"
            "ALTER TABLE tmp_grades ADD COLUMN final_absent boolean DEFAULT false;\r\n"
            "ALTER TABLE tmp_grades ADD COLUMN final_is_grade boolean DEFAULT false;\r\n"
            "UPDATE tmp_grades t SET "
            "grade_absent = EXISTS (SELECT 1 FROM schedule_grades_values v WHERE v.value = t.grade AND v.absent_sign = -1), "
            "grade_is_grade = EXISTS (SELECT 1 FROM schedule_grades_values v WHERE v.value = t.grade AND v.isgrade = -1), "
            "final_absent = EXISTS (SELECT 1 FROM schedule_grades_values v WHERE v.value = t.final_grade AND "
            "v.absent_sign = -1), "
            "final_is_grade = EXISTS (SELECT 1 FROM schedule_grades_values v WHERE v.value = t.final_grade AND "
            "v.isgrade = -1);"),
        {FJcid, literal, group.toInt(), course.toInt(), FTermId, FControlType}));
}

// Rebuilds the whole matrix in stages: a column for each sheet, a final column if there are
// several sheets, a row for each learner with the grades, and the summary. It also sets
// FStudentCount, FAllStudents, FHasEarly and FHasRetakes. The last two are just switched on here,
// so LoadData clears them beforehand.
void TxpqdmJournalCertEditForm::LoadGrades()
{
    FStudentCount = 0;
    FAllStudents.clear();
    ClearGrades();
    BuildGradesTable();
    TxpDataModule &dm = dataModule();
    {
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
            xp::format(QStringLiteral("SELECT DISTINCT jcid, root_jcid, jnumber, retake, certdate, closed \r\nFROM tmp_grades "
                                      "WHERE jcid = %0:d OR root_jcid = %0:d \r\nORDER BY certdate; "),
                       {FJcid}));
        for (; !q->Eof(); q->Next()) {
            // The new column takes the old count as its index; the first sheet therefore lands in
            // column 4.
            const int col = Grades->ColCount();
            Grades->setColCount(col + 1);
            Grades->setCells(col, 0, QStringLiteral("№ ") + q->FieldByName(QStringLiteral("jnumber"))->AsString());
            auto cert = std::make_unique<TCert>();
            cert->Jcid = q->FieldByName(QStringLiteral("jcid"))->AsInteger();
            // The script has already shifted this value: 0 stands for a root sheet, negative for
            // an early sitting, and a stored retake of 0 or more is raised by one. A stored 0
            // becomes 1, so a first retake cannot be mistaken for the root sheet.
            cert->Retake = q->FieldByName(QStringLiteral("retake"))->AsInteger();
            cert->Closed = q->FieldByName(QStringLiteral("closed"))->AsInteger();
            // Dependent sheets alone set these flags; LoadData uses FHasRetakes to choose which
            // kind of sheet may be created next.
            if (q->FieldByName(QStringLiteral("root_jcid"))->AsInteger() > 0) {
                if (cert->Retake < 0)
                    FHasEarly = true;
                else
                    FHasRetakes = true;
            }
            // The raw pointer is taken before the move. Moving a unique_ptr does not move the
            // object, so the address in the cell stays valid.
            Grades->SetCellObject(col, 0, certCellObject(cert.get()));
            m_certs.push_back(std::move(cert));
        }
    }
    // More than 5 columns means at least two sheets besides the four leading columns. With one
    // sheet the count is 5 and a final column would repeat it; with two it is 6, and the final
    // grades go to column 6.
    if (Grades->ColCount() > 5) {
        const int col = Grades->ColCount();
        Grades->setColCount(col + 1);
        Grades->setCells(col, 0, QStringLiteral("Итоговая"));
        auto cert = std::make_unique<TCert>();
        // The value -1 marks the final column. No sheet has this key, so searches by Jcid pass
        // over it, and the drawing code tells it apart by its sign.
        cert->Jcid = -1;
        Grades->SetCellObject(col, 0, certCellObject(cert.get()));
        m_certs.push_back(std::move(cert));
    }
    const int last = Grades->ColCount() - 1;
    const bool withFinal = CertOf(last) && CertOf(last)->Jcid == -1;
    // PostgreSQL puts NULLs first in descending order, so the rows of the root sheet, whose
    // root_jcid is NULL, come before those of dependent sheets. Rows are thus created from the
    // full group, sorted by name, and later sheets find their learners already present.
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
        QStringLiteral("SELECT *, xp_f_get_mid_fio(mid, 1) AS student \r\nFROM tmp_grades \r\nORDER BY root_jcid DESC, student"));
    for (; !q->Eof(); q->Next()) {
        const qint32 jcid = q->FieldByName(QStringLiteral("jcid"))->AsInteger();
        const qint32 mid = q->FieldByName(QStringLiteral("mid"))->AsInteger();
        // Finds the column of this record's sheet; -1 remains if there is none, and then no grade
        // is placed.
        int col = -1;
        for (int c = 4; c < Grades->ColCount() && col < 0; ++c)
            if (CertOf(c) && CertOf(c)->Jcid == jcid)
                col = c;
        // One learner appears once per sheet in the query, so an existing row is looked up before
        // a new one is made.
        int row = -1;
        for (int r = 1; r < Grades->RowCount() && row < 0; ++r)
            if (StudentOf(r) && StudentOf(r)->Mid == mid)
                row = r;
        if (row < 0) {
            ++FStudentCount;
            row = Grades->RowCount();
            Grades->setRowCount(row + 1);
            auto student = std::make_unique<TStudent>();
            student->Mid = mid;
            // The script sets can_re on the root sheet's rows when the final grade is not a
            // positive one and the learner has fewer than three marks that are failing or an
            // absence without good reason. Two such marks still give 1, three give 0.
            student->CanRetake = q->FieldByName(QStringLiteral("can_re"))->AsInteger() == 1;
            // Admission is the newest term_grades entry stored under trmtid 11, as the text 'True'
            // or 'False'. The script's default is 'False', so a learner without an entry counts as
            // not admitted.
            student->Admitted = q->FieldByName(QStringLiteral("dopusk"))->AsString() == QLatin1String("True");
            Grades->SetCellObject(0, row, certCellObject(student.get()));
            Grades->setCells(1, row, QString::number(row));
            Grades->setCells(2, row, q->FieldByName(QStringLiteral("student"))->AsString());
            Grades->setCells(3, row, student->Admitted ? QStringLiteral("допуск") : QStringLiteral("н/д"));
            m_students.push_back(std::move(student));
            // Builds a comma-separated list such as "3,7,9". It is used later both in SQL and,
            // split again, to choose learners.
            FAllStudents += (FAllStudents.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(mid);
        }
        // Cannot be null here: the row was either found by its learner or has just been given one.
        TStudent *student = StudentOf(row);
        // One early sitting is enough to mark the learner. The root sheet's cell is then shaded,
        // since the grade was earned on another sheet.
        if (q->FieldByName(QStringLiteral("retake"))->AsInteger() < 0)
            student->Early = true;
        if (q->FieldByName(QStringLiteral("root_jcid"))->AsInteger() <= 0
            && q->FieldByName(QStringLiteral("can_re"))->AsInteger() == 1)
            student->CanRetake = true;
        // The object is created even for an empty grade, because its presence says that the
        // learner is on this sheet. GradesPrepareCanvas shades cells without one.
        if (col >= 0) {
            auto grade = std::make_unique<TGrade>();
            grade->Jcid = jcid;
            grade->IsGrade = q->FieldByName(QStringLiteral("grade_is_grade"))->AsBoolean();
            grade->IsAbsent = q->FieldByName(QStringLiteral("grade_absent"))->AsBoolean();
            Grades->SetCellObject(col, row, certCellObject(grade.get()));
            Grades->setCells(col, row, q->FieldByName(QStringLiteral("grade"))->AsString());
            m_grades.push_back(std::move(grade));
        }
        // The script fills final_grade on root rows with the learner's latest non-empty grade, by
        // date and then by retake number. A 2 on the main sheet followed by a 4 on a retake gives
        // 4.
        const QString final = q->FieldByName(QStringLiteral("final_grade"))->AsString();
        if (withFinal && !final.isEmpty()) {
            auto grade = std::make_unique<TGrade>();
            grade->Jcid = -1;
            grade->IsGrade = q->FieldByName(QStringLiteral("final_is_grade"))->AsBoolean();
            grade->IsAbsent = q->FieldByName(QStringLiteral("final_absent"))->AsBoolean();
            Grades->SetCellObject(last, row, certCellObject(grade.get()));
            Grades->setCells(last, row, final);
            m_grades.push_back(std::move(grade));
        }
    }
    // Three rows are added below the learners: absences, number of grades, average. They carry no
    // learner object, so loops that test StudentOf pass over them.
    const int totals = Grades->RowCount();
    Grades->setRowCount(totals + 3);
    Grades->setCells(2, totals, QStringLiteral("Кол-во отсутствующих"));
    Grades->setCells(2, totals + 1, QStringLiteral("Кол-во оценок"));
    Grades->setCells(2, totals + 2, QStringLiteral("Средний балл"));
    // Must come after the summary rows are added, because UpdateColumnTotals finds its target
    // through TotalsRow. The final column gets totals too.
    for (int c = 4; c < Grades->ColCount(); ++c)
        if (CertOf(c))
            UpdateColumnTotals(c);
}

// Recounts one column from the grade objects and cell texts and writes its three summary cells.
// The flags of TGrade decide what counts as a grade or an absence; the text matters just for the
// average.
void TxpqdmJournalCertEditForm::UpdateColumnTotals(int Col)
{
    int absent = 0;
    int grades = 0;
    int counted = 0;
    int sum = 0;
    for (int r = 1; r < Grades->RowCount(); ++r) {
        const TStudent *student = StudentOf(r);
        const TGrade *grade = GradeOf(Col, r);
        if (!student || student->Mid <= 0 || !grade)
            continue;
        if (grade->IsAbsent)
            ++absent;
        if (grade->IsGrade) {
            ++grades;
            const QString text = Grades->Cells(Col, r).trimmed();
            // Marks that do not begin with 2 to 5, such as a worded pass, count as grades but stay
            // out of the average. A text like "4+" contributes 4.
            if (!text.isEmpty() && text.at(0) >= u'2' && text.at(0) <= u'5') {
                // The leading whole number of the text.
                int n = 0;
                for (QChar ch : text) {
                    if (!ch.isDigit())
                        break;
                    n = n * 10 + ch.digitValue();
                }
                sum += n;
                ++counted;
            }
        }
    }
    const int totals = TotalsRow();
    Grades->setCells(Col, totals, QString::number(absent));
    Grades->setCells(Col, totals + 1, QString::number(grades));
    // Grades 5 and 4 plus one worded pass give three grades, a sum of 9 over 2 counted, and an
    // average of 4.5. With nothing counted the average is shown as zero instead of dividing by
    // zero.
    Grades->setCells(Col, totals + 2, xp::format(QStringLiteral("%n"), {counted ? double(sum) / counted : 0.0}));
}

// Chooses colours, weight and alignment for a cell without painting anything. The header, the
// summary and the learner rows are handled in that order, and the first two return early.
void TxpqdmJournalCertEditForm::GradesPrepareCanvas(int Col, int Row, QColor &Background, QColor &Font, bool &Bold,
                                                    Qt::Alignment &Align) const
{
    const QColor face = QApplication::palette().color(QPalette::Button);
    Background = QApplication::palette().color(QPalette::Base);
    Font = Qt::black;
    Bold = Row == 0;
    Align = (Col == 2 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
    const TCert *cert = CertOf(Col);
    if (Row == 0) {
        Background = face;
        // The number of a sheet that is still open is shown in red. The final column has Jcid -1
        // and keeps the black font.
        if (cert && cert->Jcid > 0 && cert->Closed == 0)
            Font = Qt::red;
        return;
    }
    if (Row >= TotalsRow()) {
        Background = face;
        return;
    }
    const TStudent *student = StudentOf(Row);
    // Shades a sheet's cell when the learner is not on that sheet, or when it is the root sheet
    // and the learner has an early sitting. The final column is left out by its negative Jcid.
    if (cert && cert->Jcid >= 0 && student
        && (!GradeOf(Col, Row) || (cert->Retake == 0 && student->Early)))
        Background = face;
}

// Paints one cell completely: background, text, border, the tick box in column 0 and the line
// above the summary. TCertGradesGrid calls it for the cells it draws.
void TxpqdmJournalCertEditForm::GradesDrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect)
{
    QColor background;
    QColor font;
    bool bold = false;
    Qt::Alignment align;
    GradesPrepareCanvas(Col, Row, background, font, bold, align);
    Painter.fillRect(Rect, background);
    Painter.setPen(font);
    QFont f = Painter.font();
    f.setBold(bold);
    Painter.setFont(f);
    Painter.drawText(Rect.adjusted(2, 0, -2, 0), int(align), Grades->Cells(Col, Row));
    Painter.setPen(QApplication::palette().color(QPalette::Mid));
    // The rectangle is reduced by one because drawRect with a cosmetic pen covers one pixel more
    // on the right and at the bottom.
    Painter.drawRect(Rect.adjusted(0, 0, -1, -1));
    const TStudent *student = StudentOf(Row);
    // A tick box is drawn just for learners who may sit again. The picture is centred: in a column
    // 22 wide, an image of 16 starts 3 pixels from the left edge.
    if (Col == 0 && student && student->CanRetake && Row < TotalsRow())
        CheckImages->Draw(Painter, Rect.left() + (Rect.width() - CheckImages->Width()) / 2,
                          Rect.top() + (Rect.height() - CheckImages->Height()) / 2, student->Selected ? 0 : 1);
    if (Row == TotalsRow()) {
        Painter.setPen(Qt::black);
        Painter.drawLine(Rect.topLeft(), Rect.topRight());
    }
}

// Toggles the selection of a learner when column 0 is pressed. The test does not look at
// CanRetake; RetakeButtonClick requires it in addition to Selected, so selecting a row without a
// box has no effect there.
void TxpqdmJournalCertEditForm::GradesMouseDown(int Col, int Row)
{
    TStudent *student = StudentOf(Row);
    if (Col != 0 || !student || student->Mid <= 0 || Row >= TotalsRow())
        return;
    student->Selected = !student->Selected;
    // The selection is not part of the cell's text, so the grid has to be told to repaint.
    Grades->viewport()->update();
}

// --- the record

QString TxpqdmJournalCertEditForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TxpqdmJournalCertEditForm::GetAccessSection() const
{
    return QStringLiteral("Экзамен./зачётные ведомости");
}

namespace {

// Maps the access text to a number, ignoring case: "Полный" is 2, "Чтение" is 1, anything else,
// including an empty text, is 0. Callers compare with 2 for writing and with above 0 for any
// access.
qint32 certEditLevel(const QString &Level)
{
    if (Level.compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0)
        return 2;
    return Level.compare(QStringLiteral("Чтение"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

// The disciplines by index and title, the sheet's one chosen.
void certEditFillCourses(QComboBox *Combo, qint32 Cid)
{
    const QSignalBlocker block(Combo);
    dataModule().SetComboItemsFromSQL(
        Combo,
        QStringLiteral("SELECT c.cid, concat(c.course_index, ' ', c.title) AS name FROM courses c ORDER BY name"), false,
        false);
    // A discipline that is not in the list gives index -1, which leaves the combo without a
    // selection.
    Combo->setCurrentIndex(Combo->findData(Cid));
}

// Reads an integer field as 0 when the table is closed, the field does not exist or its value is
// NULL. Callers can therefore treat a missing key and a zero key alike, as in the tests of
// root_jcid.
qint32 certEditInt(TqdmTable *Table, const char *Name)
{
    TField *f = Table->Active() ? Table->FindField(QString::fromLatin1(Name)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Runs a query for a single value. The string starts empty, and several callers use isEmpty to
// mean that no row was found.
QString certEditText(const QString &Sql)
{
    QString v;
    dataModule().GetStringFromSQL(v, Sql);
    return v;
}

// The sheet's stored date; invalid for none.
QDate certEditDate(qint32 Jcid)
{
    return QDate::fromString(certEditText(xp::format(QStringLiteral("SELECT coalesce(to_char(certdate, 'YYYY-MM-DD'), '') FROM "
                                                                    "journalcertification WHERE jcid = %0:d"),
                                                     {Jcid})),
                             QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Fills the form from the current record. FJcid is set early because the queries below depend on
// it, and LoadGrades must come before UpdateAdmissionDisplay, which reads the learners from the
// matrix. Also called after saving, to show the stored state again.
void TxpqdmJournalCertEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // Cleared here because LoadGrades can switch these on but does not switch them off.
    FHasRetakes = false;
    FHasEarly = false;
    FJcid = certEditInt(Table, "jcid");
    const qint32 root = certEditInt(Table, "root_jcid");
    const qint32 closed = certEditInt(Table, "closed");
    TField *date = Table->FindField(QStringLiteral("certdate"));
    DateEdit->setText(date && !date->IsNull() ? date->AsDateTime().date().toString(QStringLiteral("dd.MM.yyyy")) : QString());
    const qint32 gid = certEditInt(Table, "gid");
    {
        // Every group of the school year of the sheet's date, by name.
        const QSignalBlocker block(GroupEdit);
        dataModule().SetComboItemsFromSQL(
            GroupEdit,
            xp::format(QStringLiteral("SELECT g.gid, g.name FROM (SELECT gh.gid, xp_fget_group_name(gh.gid, y.sy) AS name FROM "
                                      "group_history gh, (SELECT xp_fget_cur_school_year(coalesce((SELECT certdate FROM "
                                      "journalcertification WHERE jcid = %0:d), now()::date)) AS sy) y WHERE gh.school_year = "
                                      "y.sy) g ORDER BY g.name"),
                       {FJcid}),
            false, false);
        // The group may be absent from that school year's list; findData then gives -1 and nothing
        // is selected.
        GroupEdit->setCurrentIndex(GroupEdit->findData(gid));
    }
    certEditFillCourses(RxDBLookupCombo2, certEditInt(Table, "cid"));
    // The admission box and its label are derived from the learners' rows, so the matrix has to be
    // loaded first.
    LoadGrades();
    UpdateAdmissionDisplay();
    // The control type belongs to the lesson of the root sheet; the coalesce with nullif picks the
    // sheet itself when root_jcid is 0 or NULL.
    roExamType->setText(certEditText(xp::format(
        QStringLiteral("SELECT  et.typename FROM journalcertification jc  join journalcertification j on "
                       "j.jcid=coalesce(nullif(jc.root_jcid,0),jc.jcid)  JOIN qdm_schedule sh ON sh.sheid = j.f_qdm_schedule   "
                       "JOIN eventtools et ON  et.typeid = sh.pair_type_id WHERE jc.jcid = %d "),
        {FJcid})));
    LoadExaminers();
    cxRetake->setVisible(root > 0);
    edtJNumber->setText(Table->FieldByName(QStringLiteral("jnumber"))->AsString());
    {
        // Without the blocker, loading a closed sheet would run cbIsClosedChange, which checks the
        // sheet and records a change by the user.
        const QSignalBlocker block(cbIsClosed);
        cbIsClosed->setChecked(closed == 1);
    }
    ToDiplomEdit->setChecked(certEditInt(Table, "to_diplom") == 1);
    cbIsTemplateJURV->setChecked(certEditInt(Table, "template_jurv") == 1);
    // A main sheet takes its lesson's first room; no change of the user's.
    const qint32 lesson = certEditInt(Table, "f_qdm_schedule");
    // Skipped for dependent sheets, whose room is chosen by hand, for sheets without a lesson, and
    // when the form or the table is read-only, since the table must be put into edit state to take
    // the value.
    if (root <= 0 && lesson > 0 && !ReadOnly && !Table->ReadOnly) {
        const QString rid = certEditText(xp::format(QStringLiteral("SELECT rid[1] FROM qdm_schedule s WHERE s.sheid=%d"), {lesson}));
        // Writing just when the room differs avoids opening an edit for nothing. PostgreSQL arrays
        // start at 1, so rid[1] is the first room.
        if (!rid.isEmpty() && rid.toInt() != certEditInt(Table, "rid")) {
            if (Table->State() != dsEdit && Table->State() != dsInsert)
                Table->Edit();
            Table->FieldByName(QStringLiteral("rid"))->SetAsInteger(rid.toInt());
            // Filling in the room is not the user's edit, so the form must not count as modified
            // because of it.
            Modified = false;
        }
    }
    // The enabled state is also used by SaveData, which takes the room from the combo just when it
    // is enabled.
    cbRoom->setEnabled(root > 0);
    {
        const QSignalBlocker block(cbRoom);
        dataModule().SetComboItemsFromSQL(
            cbRoom, QStringLiteral("select rid,short_name::varchar(100), name::varchar(254)  from rooms order by short_name"),
            false, false);
        cbRoom->setCurrentIndex(cbRoom->findData(certEditInt(Table, "rid")));
    }
    EditButton->setEnabled(closed != 1);
    xpFilesFrame->SetConnection(dataModule().qdmConnection());
    xpFilesFrame->Clear();
    // Scans are kept in a folder for each sheet, named by its key: sheet 57 uses
    // journalcertification\57.
    xpFilesFrame->AddFolder(QStringLiteral("journalcertification\\") + QString::number(FJcid), true, clWindow, 7);
    xpFilesFrame->LoadData();
    // Scans of a closed sheet can be looked at but not changed.
    xpFilesFrame->SetEditable(closed != 1);
    // The form now matches the database, so earlier marks of closing or admission changes no
    // longer apply.
    FClosedChanged = false;
    FAdmissionChanged = false;
    // An open sheet without retakes can get an early sheet (-1). Once it is closed, or a retake
    // exists, the next sheet is a retake (1). RetakeButtonClick passes this number on as the kind
    // of the new sheet.
    if (closed != 1 && !FHasRetakes) {
        RetakeButton->setText(QStringLiteral("Создать ведомость досрочной сдачи"));
        FNewSheetKind = -1;
    } else {
        RetakeButton->setText(QStringLiteral("Создать ведомость пересдачи"));
        FNewSheetKind = 1;
    }
}

// Prepares a sheet that has no key yet. Examiners and scans are stored under jcid, so their pages
// are hidden, and admission cannot be changed.
void TxpqdmJournalCertEditForm::NewData()
{
    TxpEditForm::NewData();
    // A field can be assigned just while the record is being inserted or edited, hence the check
    // of the state.
    if (Table->Active() && (Table->State() == dsInsert || Table->State() == dsEdit))
        Table->FieldByName(QStringLiteral("certdate"))->SetAsDateTime(QDateTime(xp::today(), QTime()));
    DateEdit->setText(xp::today().toString(QStringLiteral("dd.MM.yyyy")));
    Pages->setTabVisible(Pages->indexOf(SostavPage), false);
    Pages->setTabVisible(Pages->indexOf(PageScan), false);
    FTermId = 0;
    cbAllowance->setEnabled(false);
}

// Reads the examiners into FExaminers and shows them in the memo and the tree. Teachers of the
// lesson come first with an empty type, followed by members added to the sheet. DISTINCT ON keeps
// one row for each mid and prefers the lesson, so a teacher who is also stored as a member is
// listed once. Members with a blank type are ignored.
void TxpqdmJournalCertEditForm::LoadExaminers()
{
    FExaminers.clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT x.mid, xp_f_get_mid_fio(x.mid, 0) AS fio, x.ttype FROM (SELECT DISTINCT ON (y.mid) y.mid, y.ord, y.ttype "
            "FROM (SELECT unnest(s.teacher_mid) AS mid, 0 AS ord, '' AS ttype FROM journalcertification jc JOIN qdm_schedule s "
            "ON s.sheid = jc.f_qdm_schedule WHERE jc.jcid = %0:d UNION ALL SELECT m.mid, 1, m.\"teacherType\" FROM "
            "journalcertificationmembers m WHERE m.jcid = %0:d AND trim(coalesce(m.\"teacherType\", '')) <> '') y "
            "ORDER BY y.mid, y.ord) x ORDER BY x.ord, x.ttype, fio"),
        {FJcid}));
    QStringList names;
    for (; !q->Eof(); q->Next()) {
        TExaminer e;
        e.Mid = q->FieldByName(QStringLiteral("mid"))->AsInteger();
        e.Name = q->FieldByName(QStringLiteral("fio"))->AsString();
        e.Type = q->FieldByName(QStringLiteral("ttype"))->AsString();
        names << e.Name;
        FExaminers << e;
    }
    mExamPeople->setPlainText(names.join(u'\n'));
    Grid->Clear();
    for (const TExaminer &e : FExaminers) {
        TcxTreeListNode *n = Grid->Add();
        // Values are placed by the column's index, so the cells stay right if the order of
        // CreateColumn calls changes.
        n->setValue(IDColumn->GetItemIndex(), e.Mid);
        n->setValue(TeacherColumn->GetItemIndex(), e.Name);
        n->setValue(TeacherTypeColumn->GetItemIndex(), e.Type);
    }
}

// Works out whether the user may change this sheet, from three access levels and from ties to the
// sheet. It needs the loaded record, since it reads FJcid, idcathedra and closed.
void TxpqdmJournalCertEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    FAdminLevel = certEditLevel(GetAccess(QStringLiteral("Режимы"), QStringLiteral("Экзамен./зачётные ведомости. Администратор")));
    FCathedraLevel =
        certEditLevel(GetAccess(QStringLiteral("Режимы"), QStringLiteral("Экзамен./зачётные ведомости. Ответственный кафедры")));
    FSectionLevel = certEditLevel(GetAccess(QStringLiteral("Режимы"), QStringLiteral("Экзамен./зачётные ведомости")));
    // Without user information the mid is 0, which the ownership queries below then look for.
    const qint32 user = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    const qint32 cathedra = certEditInt(Table, "idcathedra");
    bool responsible = false;
    // The query is spared when the user has no access as the cathedra's responsible person.
    // Otherwise the answer is "1" if a permission group of the user covers the sheet's cathedra or
    // one teaching the discipline, or if the user is on the cathedra's staff.
    if (FCathedraLevel > 0)
        responsible = certEditText(xp::format(
                          QStringLiteral(
                              "SELECT CASE WHEN EXISTS (SELECT 1 FROM permission2mid pm JOIN permission_groups pg ON pg.pmid = "
                              "pm.pmid WHERE pm.mid = %0:d AND ((%1:d | 536870912) = ANY (pg.sdid) OR EXISTS (SELECT 1 FROM "
                              "course2cathedra c2 WHERE c2.cid = (SELECT cid FROM journalcertification WHERE jcid = %2:d) "
                              "AND (c2.cathedraid | 536870912) = ANY (pg.sdid)))) OR EXISTS (SELECT 1 FROM cathedra_personnel cp WHERE "
                              "cp.mid = %0:d AND cp.cid = %1:d) THEN 1 ELSE 0 END"),
                          {user, cathedra, FJcid}))
                      == QLatin1String("1");
    // True for a teacher of the lesson, either class teacher of the group, or a person stored as a
    // member of the sheet.
    const bool teaches =
        certEditText(xp::format(QStringLiteral(
                                    "SELECT CASE WHEN EXISTS (SELECT 1 FROM journalcertification jc JOIN qdm_schedule s ON s.sheid = "
                                    "jc.f_qdm_schedule WHERE jc.jcid = %1:d AND %0:d = ANY (s.teacher_mid)) OR EXISTS (SELECT 1 "
                                    "FROM journalcertification jc JOIN groupname g ON g.gid = jc.gid WHERE jc.jcid = %1:d AND %0:d "
                                    "IN (g.class_teacher, g.class_teacher2)) OR EXISTS (SELECT 1 FROM journalcertificationmembers "
                                    "m WHERE m.jcid = %1:d AND m.mid = %0:d) THEN 1 ELSE 0 END"),
                                {user, FJcid}))
        == QLatin1String("1");
    // Full administrator access is enough by itself; the other two levels count together with a
    // tie to the sheet. A user with full section access who neither teaches the lesson nor is tied
    // in another way gets the sheet read-only.
    const bool writable = FAdminLevel == 2 || (FCathedraLevel == 2 && responsible) || (FSectionLevel == 2 && teaches);
    // The sheet's own rules decide, over the section's plain level.
    ReadOnly = !writable || ParamText == QLatin1String("readonly");
    // A pending edit has to be dropped before the table becomes read-only, otherwise it would stay
    // in edit state.
    if (ReadOnly && Table->Active() && Table->State() != dsBrowse)
        Table->Cancel();
    Table->ReadOnly = ReadOnly;
    const bool open = certEditInt(Table, "closed") != 1;
    // Whoever may write can close an open sheet. Reopening a closed one also needs full access to
    // a separate right.
    cbIsClosed->setEnabled(
        !ReadOnly
        && (open || certEditLevel(GetAccess(QStringLiteral("Режимы"), QStringLiteral("Экзамен./зачетные ведомости. Право открыть"))) == 2));
    cbAllowance->setEnabled(!ReadOnly);
    RetakeButton->setEnabled(!ReadOnly);
    ApplyButton->setVisible(!ReadOnly);
    ApplyButton->setEnabled(!ReadOnly);
}

// Derives the label and the group box from the learners' Admitted flags. With 20 learners of whom
// 19 are admitted, the label appears and the box is clear. With no learners the label is hidden
// and the box is ticked.
void TxpqdmJournalCertEditForm::UpdateAdmissionDisplay()
{
    bool all = true;
    for (int r = 1; r < Grades->RowCount(); ++r)
        if (const TStudent *s = StudentOf(r); s && s->Mid > 0 && !s->Admitted)
            all = false;
    const bool some = FStudentCount > 0 && !all;
    lblNotAllAdmitted->setVisible(some);
    // Setting the box here reflects data; without the blocker it would start cbAllowanceChange and
    // its questions.
    const QSignalBlocker block(cbAllowance);
    cbAllowance->setChecked(!some);
}

// Lists learners of the sheet who lack a 'true' admission and have a failing mark, or an absence
// with good_reason 1, in a control lesson of this discipline and term. A lesson counts as a
// control if its recorded module, its planned module or the matching topic of the curriculum plan
// says so. FAllStudents and FTermId must be loaded.
QList<QPair<qint32, QString>> TxpqdmJournalCertEditForm::ListControlDebtors()
{
    QList<QPair<qint32, QString>> out;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT p.mid, xp_f_get_mid_fio(p.mid, 1) AS fio FROM people p WHERE p.mid IN (%0:s) AND NOT EXISTS (SELECT 1 FROM "
            "term_grades a WHERE a.mid = p.mid AND a.cid = %1:d AND a.trmid = %2:d AND a.trmtid = 11 AND lower(a.grade) = "
            "'true') AND EXISTS (SELECT 1 FROM vw_schedule v JOIN qdm_sh_grades g ON g.sheid = v.sheid AND g.week_id = "
            "v.week_id AND g.student_mid = p.mid CROSS JOIN LATERAL parse_grades(g.grade) pg(val) JOIN schedule_grades_values "
            "sv ON sv.value = pg.val WHERE v.cid = %1:d AND v.trmid = %2:d AND ((sv.isgrade = -1 AND sv.positive_grade IS NOT "
            "TRUE) OR (sv.absent_sign = -1 AND sv.good_reason = 1)) AND (EXISTS (SELECT 1 FROM qdm_sh_module_fact f WHERE "
            "f.sheid = v.sheid AND f.week_id = v.week_id AND f.iscontrol = 1) OR EXISTS (SELECT 1 FROM qdm_schedule_modules m "
            "WHERE m.sheid = v.sheid AND m.week_id = v.week_id AND m.iscontrol = 1) OR EXISTS (SELECT 1 FROM qdm_schedule s "
            "JOIN course_tema_detail ctd ON ctd.tema_num = s.lesson_num::text AND ctd.oid = s.f_organizations AND ctd.control = 1 "
            "JOIN course_tema_plan ctp ON ctp.id = ctd.course_tema_plan AND COALESCE(ctp.status, 0) = 0 JOIN "
            "curriculum_course cc ON cc.id_curriculum_course = ctp.id_curriculum_course AND cc.status = 2 JOIN "
            "curriculum_detail cd ON (cd.id_curr_detail = cc.id_curr_detail OR cd.id_curr_detail = ANY (cc.id_curr_details)) "
            "AND cd.cid = v.cid JOIN curriculum cu ON cu.idcurriculum = cd.idcurriculum JOIN qualif_demands qd ON "
            "qd.q_demand_id = cu.q_demand_id JOIN groupname g ON g.gid = s.gid AND g.f_militaryprofession = qd.mpid JOIN "
            "studyyears2curriculum s2 ON s2.syid = g.syid AND s2.idcurriculum = cu.idcurriculum WHERE s.sheid = v.sheid))) "
            "ORDER BY fio"),
        {xp::SafeKeyList(FAllStudents), certEditInt(Table, "cid"), FTermId}));
    for (; !q->Eof(); q->Next())
        out << qMakePair(q->FieldByName(QStringLiteral("mid"))->AsInteger(), q->FieldByName(QStringLiteral("fio"))->AsString());
    return out;
}

// Gives or withdraws admission for the group in memory; SaveData writes it. The box has already
// changed when this runs, so each refusal or cancelled question has to set it back.
void TxpqdmJournalCertEditForm::cbAllowanceChange()
{
    const bool checked = cbAllowance->isChecked();
    // Restores the previous state with signals blocked, so that undoing the click does not start
    // the handler again.
    const auto back = [this, checked] {
        const QSignalBlocker block(cbAllowance);
        cbAllowance->setChecked(!checked);
    };
    if (certEditInt(Table, "closed") == 1) {
        ShowInformation(QStringLiteral("Ведомость закрыта, нельзя изменить допуск группе"));
        back();
        return;
    }
    if (FStudentCount == 0) {
        ShowInformation(QStringLiteral("В ведомости нет обучающихся, нельзя изменить допуск группе"));
        back();
        return;
    }
    FAdmissionList.clear();
    if (!checked) {
        // Grades already given keep the admission they were given under.
        int col = -1;
        // Looks for the open sheet's own column; grades on its dependent sheets do not prevent
        // withdrawing admission.
        for (int c = 4; c < Grades->ColCount() && col < 0; ++c)
            if (CertOf(c) && CertOf(c)->Jcid == FJcid)
                col = c;
        for (int r = 1; col >= 0 && r < Grades->RowCount(); ++r)
            if (const TStudent *s = StudentOf(r);
                s && s->Mid > 0 && s->Admitted && GradeOf(col, r) && !Grades->Cells(col, r).trimmed().isEmpty()) {
                ShowInformation(QStringLiteral("Есть оценка (или информация об отсутствии), нельзя изменить допуск группе"));
                back();
                return;
            }
        if (!ConfirmYesNo(QStringLiteral("Убрать допуск всей группе?"))) {
            back();
            return;
        }
        FAdmissionList = FAllStudents;
    } else {
        // Before admission is given, learners with unpassed controls are looked up, and the
        // question depends on whether there are any.
        const QList<QPair<qint32, QString>> debtors = ListControlDebtors();
        if (debtors.isEmpty()) {
            if (!ConfirmYesNo(QStringLiteral("Выдать допуск всей группе?"))) {
                back();
                return;
            }
            FAdmissionList = FAllStudents;
        } else {
            QString names;
            QList<qint32> debtorMids;
            for (const auto &d : debtors) {
                names += d.second + u'\n';
                debtorMids << d.first;
            }
            // Three answers: everyone is admitted, everyone but the listed learners is admitted,
            // or nothing changes and the box is set back.
            const TModalResult answer = WarningYesNoCancel(
                QStringLiteral("По данной дисциплине имеются курсанты, не прошедшие РК. Выдать допуск? \r\nДа - выдать всем. Нет - "
                               "выдать всем, кроме не прошедших РК. Отмена - не выдавать никому. \r\n")
                + names);
            if (answer == mrYes) {
                FAdmissionList = FAllStudents;
            } else if (answer == mrNo) {
                QStringList kept;
                // Removes the listed learners from the group: with "3,7,9" and 7 listed, "3,9"
                // remains.
                for (const QString &m : FAllStudents.split(u',', Qt::SkipEmptyParts))
                    if (!debtorMids.contains(m.toInt()))
                        kept << m;
                FAdmissionList = kept.join(u',');
            } else {
                FAdmissionList.clear();
                back();
                return;
            }
        }
    }
    if (FAdmissionList.isEmpty())
        return;
    // Tells SaveData to store admission; without it the new flags would stay in the form alone.
    FAdmissionChanged = true;
    const QStringList list = FAdmissionList.split(u',', Qt::SkipEmptyParts);
    // Updates both the object and the visible cell, since saving and closing use Admitted while
    // the user sees the text.
    for (int r = 1; r < Grades->RowCount(); ++r)
        if (TStudent *s = StudentOf(r); s && list.contains(QString::number(s->Mid))) {
            s->Admitted = checked;
            Grades->setCells(3, r, checked ? QStringLiteral("Допуск") : QStringLiteral("н/д"));
        }
    // Recomputes the box from the result. If one of three learners was left out, the label appears
    // and the box ends up clear, although the user had just ticked it.
    UpdateAdmissionDisplay();
}

// Checks whether the sheet may be closed and tells the user the first reason against it. There
// must be learners, at least one must be admitted, the early sheets must be closed, and each
// admitted learner must have an entry in this sheet's column.
bool TxpqdmJournalCertEditForm::CanCloseSheet()
{
    if (FStudentCount == 0) {
        ShowInformation(QStringLiteral("В ведомости отсутствуют обучающиеся"));
        return false;
    }
    bool anyAdmitted = false;
    for (int r = 1; r < Grades->RowCount(); ++r)
        if (const TStudent *s = StudentOf(r); s && s->Mid > 0 && s->Admitted)
            anyAdmitted = true;
    if (!anyAdmitted) {
        ShowInformation(QStringLiteral("Нет ни одного допущенного обучающегося"));
        return false;
    }
    const bool main = certEditInt(Table, "root_jcid") <= 0;
    // Applies to root sheets. The query returns 1 for an early sheet that is still open and
    // nothing otherwise, so a non-empty answer blocks closing.
    if (main
        && !certEditText(xp::format(
                             QStringLiteral("SELECT 1 FROM journalcertification jc WHERE root_jcid = %0:d AND retake < 0 AND closed = 0"),
                             {FJcid}))
                .isEmpty()) {
        ShowInformation(QStringLiteral("Все досрочные ведомости должны быть закрыты"));
        return false;
    }
    // Learners who sat early have their grade on the early sheet, so an empty cell on the root
    // sheet is no obstacle. For a dependent sheet the list stays empty.
    QStringList early;
    if (main)
        early = certEditText(xp::format(QStringLiteral("SELECT STRING_AGG(mid::varchar, ',') FROM jc_retake_students WHERE jcid IN "
                                                       "(SELECT jcid FROM journalcertification WHERE root_jcid = %0:d AND retake < 0)"),
                                        {FJcid}))
                    .split(u',', Qt::SkipEmptyParts);
    int col = -1;
    for (int c = 4; c < Grades->ColCount() && col < 0; ++c)
        if (CertOf(c) && CertOf(c)->Jcid == FJcid)
            col = c;
    for (int r = 1; col >= 0 && r < Grades->RowCount(); ++r) {
        const TStudent *s = StudentOf(r);
        // Summary rows, learners without admission and those with an early sitting need no grade
        // here.
        if (!s || s->Mid <= 0 || !s->Admitted || early.contains(QString::number(s->Mid)))
            continue;
        if (Grades->Cells(col, r).trimmed().isEmpty()) {
            ShowInformation(QStringLiteral("В ведомости не проставлены все оценки"));
            return false;
        }
    }
    return true;
}

// Closing is checked as soon as the box is ticked, and a refusal clears it again with signals
// blocked. Clearing the box needs no check; SetAccess decides who can do it.
void TxpqdmJournalCertEditForm::cbIsClosedChange()
{
    FClosedChanged = true;
    if (cbIsClosed->isChecked() && !CanCloseSheet()) {
        const QSignalBlocker block(cbIsClosed);
        cbIsClosed->setChecked(false);
    }
}

// Writes the Admitted flag of each learner in the matrix to term_grades under trmtid 11, for the
// sheet's discipline and term. It covers all rows, not just the changed ones, so it must run on a
// loaded matrix.
void TxpqdmJournalCertEditForm::SaveAdmission()
{
    QStringList admitted;
    QStringList barred;
    for (int r = 1; r < Grades->RowCount(); ++r)
        if (const TStudent *s = StudentOf(r); s && s->Mid > 0)
            (s->Admitted ? admitted : barred) << QString::number(s->Mid);
    // An empty matrix leaves nothing to write and would otherwise run an empty script.
    if (admitted.isEmpty() && barred.isEmpty())
        return;
    const qint32 cid = certEditInt(Table, "cid");
    const qint32 user = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    QStringList parts;
    // Withdrawing updates existing entries and inserts none, because a missing entry is already
    // read as not admitted.
    if (!barred.isEmpty())
        parts << xp::format(QStringLiteral("UPDATE term_grades \r\nSET grade = 'False' \r\nWHERE mid IN (%0:s) \r\n  AND cid = "
                                           "%1:d \r\n  AND trmid = %2:d \r\n  AND trmtid = 11; "),
                            {xp::SafeKeyList(barred.join(u',')), cid, FTermId});
    if (!admitted.isEmpty()) {
        const QString list = xp::SafeKeyList(admitted.join(u','));
        parts << xp::format(QStringLiteral("UPDATE term_grades \r\nSET grade = 'True' \r\nWHERE mid IN (%0:s) \r\n  AND cid = "
                                           "%1:d \r\n  AND trmid = %2:d \r\n  AND trmtid = 11; "),
                            {list, cid, FTermId});
        // The update above handles learners who have an entry. This one adds the rest: the LEFT
        // JOIN finds no entry, tg.mid is NULL, and a row is inserted. Repeating the save therefore
        // adds no second entry.
        parts << xp::format(
            QStringLiteral("INSERT INTO term_grades(mid, cid, trmid, trmtid, grade, mid_teacher, date, jcid, retake) \r\nSELECT "
                           "p.mid, %1:d, %2:d, 11, 'True', %3:d, NOW(), 0, 0 \r\nFROM people p \r\nLEFT JOIN term_grades tg ON "
                           "tg.mid = p.mid AND tg.cid = %1:d AND tg.trmid = %2:d AND tg.trmtid = 11 \r\nWHERE p.mid IN (%0:s) "
                           "\r\n  AND tg.mid IS NULL; "),
            {list, cid, FTermId, user});
    }
    dataModule().ExecuteSQL(parts.join(QStringLiteral("\r\n")));
}

// Replaces the sheet's members with the contents of FExaminers, so that list has to be current or
// members would be lost. Lesson teachers are written too, with an empty type; LoadExaminers skips
// such rows and reads them from the lesson again.
void TxpqdmJournalCertEditForm::SaveExaminers()
{
    QString script = xp::format(QStringLiteral("DELETE FROM journalcertificationmembers WHERE jcid = %s; "), {QString::number(FJcid)});
    for (const TExaminer &e : FExaminers)
        script += xp::format(QStringLiteral("INSERT INTO journalcertificationmembers (jcid, mid, \"teacherType\") VALUES (%0:d, %1:d, "
                                            "%2:s); "),
                             {FJcid, e.Mid, SqlStringLiteral(e.Type)});
    dataModule().ExecuteSQL(script);
}

// Copies the widgets into the record and stores it with admission and examiners. Called by the
// save-and-continue button and by EditButtonClick, both of which reload afterwards.
void TxpqdmJournalCertEditForm::SaveData()
{
    // Fields accept values just in edit or insert state; a record already in one of them is left
    // as it is.
    if (Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    if (FClosedChanged)
        Table->FieldByName(QStringLiteral("closed"))->SetAsInteger(cbIsClosed->isChecked() ? 1 : 0);
    Table->FieldByName(QStringLiteral("closed"))->SetAsInteger(cbIsClosed->isChecked() ? 1 : 0);
    // Without a selected cathedra the stored value is kept, not overwritten with 0.
    if (cxCathedra->currentIndex() >= 0 && cxCathedra->currentData().toInt() > 0)
        Table->FieldByName(QStringLiteral("idcathedra"))->SetAsInteger(cxCathedra->currentData().toInt());
    // A root sheet's room comes from its lesson and its combo is disabled, so the record keeps the
    // value set in LoadData.
    if (cbRoom->isEnabled() && cbRoom->currentIndex() >= 0)
        Table->FieldByName(QStringLiteral("rid"))->SetAsInteger(cbRoom->currentData().toInt());
    Table->FieldByName(QStringLiteral("jnumber"))->SetAsString(edtJNumber->text().left(10));
    Table->FieldByName(QStringLiteral("to_diplom"))->SetAsInteger(ToDiplomEdit->isChecked() ? 1 : 0);
    Table->FieldByName(QStringLiteral("template_jurv"))->SetAsInteger(cbIsTemplateJURV->isChecked() ? 1 : 0);
    Accepted = true;
    // The sheet, its admission and its examiners stand or fall together.
    xp::record_form::SaveInOneTransaction(*this, [this] {
        // The record goes first, and the rows that refer to it follow in the same transaction.
        TxpEditForm::SaveData();
        if (FAdmissionChanged)
            SaveAdmission();
        SaveExaminers();
    });
    // Cleared after the transaction; if saving throws, this line is not reached and the next
    // attempt writes admission again.
    FAdmissionChanged = false;
}

// Completes what depends on access rights once the base form has been shown: the buttons, the
// admission box and the list of cathedras.
void TxpqdmJournalCertEditForm::FormShow()
{
    TxpEditForm::FormShow();
    // LoadData considers just whether the sheet is closed; here the user's right to write is
    // added.
    EditButton->setEnabled(!ReadOnly && certEditInt(Table, "closed") != 1);
    // A process that needs no admission.
    cbAllowance->setVisible(
        certEditText(xp::format(QStringLiteral("SELECT et.processtypeid FROM journalcertification jc JOIN journalcertification j ON "
                                               "j.jcid = coalesce(nullif(jc.root_jcid, 0), jc.jcid) JOIN qdm_schedule s ON s.sheid = "
                                               "j.f_qdm_schedule JOIN eventtools et ON et.typeid = s.pair_type_id WHERE jc.jcid = %0:d"),
                                {FJcid}))
        != QLatin1String("62"));
    // The candidate cathedras: the lesson's, the group's, the teachers' and those teaching the discipline.
    const QSignalBlocker block(cxCathedra);
    // UNION removes duplicates, so a cathedra that qualifies in several ways is offered once.
    dataModule().SetComboItemsFromSQL(
        cxCathedra,
        xp::format(QStringLiteral(
                       "SELECT c.idcathedra, c.cathedra FROM cathedras c WHERE c.idcathedra IN (SELECT s.idcathedra FROM "
                       "journalcertification jc JOIN journalcertification j ON j.jcid = coalesce(nullif(jc.root_jcid, 0), jc.jcid) "
                       "JOIN qdm_schedule s ON s.sheid = j.f_qdm_schedule WHERE jc.jcid = %0:d UNION SELECT g.idcathedra FROM "
                       "journalcertification jc JOIN groupname g ON g.gid = jc.gid WHERE jc.jcid = %0:d UNION SELECT cp.cid FROM "
                       "journalcertification jc JOIN journalcertification j ON j.jcid = coalesce(nullif(jc.root_jcid, 0), jc.jcid) "
                       "JOIN qdm_schedule s ON s.sheid = j.f_qdm_schedule JOIN cathedra_personnel cp ON cp.mid = ANY "
                       "(s.teacher_mid) WHERE jc.jcid = %0:d UNION SELECT c2.cathedraid FROM journalcertification jc JOIN "
                       "course2cathedra c2 ON c2.cid = jc.cid WHERE jc.jcid = %0:d) ORDER BY For_Sorted_With_Numder4(c.cathedra)"),
                   {FJcid}),
        false, false);
    // A sheet without its own cathedra is offered the one of its lesson, taken from the root
    // sheet. This sets the combo alone; SaveData stores the value if the user saves.
    qint32 cathedra = certEditInt(Table, "idcathedra");
    if (cathedra <= 0)
        cathedra = certEditText(xp::format(QStringLiteral("SELECT s.idcathedra FROM journalcertification jc JOIN journalcertification j "
                                                          "ON j.jcid = coalesce(nullif(jc.root_jcid, 0), jc.jcid) JOIN qdm_schedule "
                                                          "s ON s.sheid = j.f_qdm_schedule WHERE jc.jcid = %0:d"),
                                           {FJcid}))
                       .toInt();
    cxCathedra->setCurrentIndex(cxCathedra->findData(cathedra));
    TransferInButton->setEnabled(!ReadOnly);
    TransferOutButton->setEnabled(!ReadOnly);
}

// Lets the user pick working teachers who are not yet members and adds them to the database at
// once, without waiting for SaveData.
void TxpqdmJournalCertEditForm::TransferInButtonClick()
{
    if (certEditInt(Table, "closed") == 1) {
        ShowWarning(QStringLiteral("Ведомость закрыта, добавление невозможно"));
        return;
    }
    QString chosen;
    if (!SelectValues(
            xp::format(QStringLiteral(
                           "SELECT x.* FROM (SELECT p.mid, xp_f_get_mid_fio(p.mid, 1)::varchar AS \"ФИО\", coalesce((SELECT "
                           "string_agg(DISTINCT coalesce(nullif(ps.shortname, ''), ps.name), ', ') FROM cathedra_personnel cp "
                           "JOIN positions ps ON ps.pid = cp.positionid WHERE cp.mid = p.mid), '')::varchar AS \"Должность\", "
                           "coalesce((SELECT string_agg(DISTINCT coalesce(nullif(c.\"ShortName\", ''), c.cathedra), ', ') FROM "
                           "cathedra_personnel cp JOIN cathedras c ON c.idcathedra = cp.cid WHERE cp.mid = p.mid), '')::varchar "
                           "AS \"Подразделение\" FROM people p WHERE EXISTS (SELECT 1 FROM xp_personal_file f WHERE f.mid = "
                           "p.mid AND f.workstatus = 'Работает') AND EXISTS (SELECT 1 FROM teachers t WHERE t.mid = p.mid) AND "
                           "NOT EXISTS (SELECT 1 FROM journalcertificationmembers m WHERE m.jcid = %0:d AND m.mid = p.mid)) x "
                           "ORDER BY x.\"ФИО\""),
                       {FJcid}),
            QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), chosen, QString(),
            QStringLiteral("Выбор экзаменатора"), false, true, 0, QString(), QString(), QString(), false, false))
        return;
    // An empty choice comes back from SafeKeyList as "0"; stopping here avoids an INSERT that
    // concerns nobody.
    if (xp::SafeKeyList(chosen) == QLatin1String("0"))
        return;
    // The type must not be blank: LoadExaminers leaves out members whose type is empty.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("INSERT INTO JournalCertificationMembers (jcid, mid, \"teacherType\") \r\nSELECT "
                                                      "%0:d, mid, 'Дополнительный' \r\nFROM people WHERE mid IN (%1:s); "),
                                       {FJcid, xp::SafeKeyList(chosen)}));
    // Refreshes FExaminers along with the view. SaveExaminers rewrites the members from that list,
    // so with an old list the next save would remove the people just added.
    LoadExaminers();
}

// Deletes the focused examiner from the sheet's members at once. A teacher of the lesson is read
// from the schedule, so that person is listed again after the reload.
void TxpqdmJournalCertEditForm::TransferOutButtonClick()
{
    TcxTreeListNode *n = Grid->GetFocusedNode();
    if (!n) {
        ShowWarning(QStringLiteral("Выберите преподавателя"));
        return;
    }
    if (certEditInt(Table, "closed") == 1) {
        ShowWarning(QStringLiteral("Ведомость закрыта, удаление невозможно"));
        return;
    }
    dataModule().ExecuteSQL(xp::format(QStringLiteral("DELETE FROM journalcertificationmembers WHERE jcid = %0:d AND mid = %1:d"),
                                       {FJcid, n->getValue(IDColumn->GetItemIndex()).toInt()}));
    LoadExaminers();
}

// Opens the dialog for a new early or retake sheet for the ticked learners. The order of checks
// matters: first the state of the sheet, then the choice of learners, then open sheets of the same
// learners.
void TxpqdmJournalCertEditForm::RetakeButtonClick()
{
    // A retake follows a finished sheet, so closing is required first. An early sheet is created
    // while the main one is still open.
    if (FNewSheetKind == 1 && !cbIsClosed->isChecked()) {
        ShowWarning(QStringLiteral("Закройте ведомость и сохраните изменения"));
        return;
    }
    QStringList chosen;
    // Both flags are needed, because a press in column 0 also selects learners who cannot sit
    // again.
    for (int r = 1; r < Grades->RowCount(); ++r)
        if (const TStudent *s = StudentOf(r); s && s->Mid > 0 && s->CanRetake && s->Selected)
            chosen << QString::number(s->Mid);
    if (chosen.isEmpty()) {
        ShowWarning(QStringLiteral("Выберите обучающихся"));
        return;
    }
    // Finds dependent sheets that are still open for any chosen learner. A learner must not be on
    // two open sheets, so their numbers are shown and nothing is created.
    const QString open = certEditText(xp::format(
        QStringLiteral("SELECT string_agg(DISTINCT jc.jnumber, ', ') FROM journalcertification jc JOIN jc_retake_students r ON "
                       "r.jcid = jc.jcid WHERE jc.root_jcid = %0:d AND coalesce(jc.closed, 0) = 0 AND r.mid IN (%1:s)"),
        {FJcid, xp::SafeKeyList(chosen.join(u','))}));
    if (!open.isEmpty()) {
        ShowInformation(xp::format(QStringLiteral("Есть незакрытые ведомости (%s) для выбранных обучающихся"), {open}));
        return;
    }
    const QDate day = certEditDate(FJcid);
    TJournalCertRetakeEditForm dialog(this);
    dialog.SheetKind = FNewSheetKind;
    dialog.SheetKey = 0;
    dialog.MainSheetKey = FJcid;
    // The list starts with 0, as in "0,12,15".
    dialog.Learners = QStringLiteral("0,") + chosen.join(u',');
    // An early sitting may be no later than the main sheet's date, a retake no earlier; the other
    // bound keeps the dialog's own default.
    if (FNewSheetKind == -1)
        dialog.LatestDate = day;
    else
        dialog.EarliestDate = day;
    // Early sheets alone ask this question. Only chosen learners are named, though the search
    // covers the whole sheet.
    if (FNewSheetKind == -1) {
        QStringList names;
        for (const auto &d : ListControlDebtors())
            if (chosen.contains(QString::number(d.first)))
                names << d.second;
        if (!names.isEmpty()
            && !ConfirmYesNo(QStringLiteral("Есть обучающиеся, которые не прошли рубежнный контроль, при создании ведомости им "
                                            "будет выдан допуск. \r\n")
                             + QStringLiteral("\r\n") + names.join(QStringLiteral("\r\n"))
                             + QStringLiteral("\r\n\r\nПродолжить? ")))
            return;
    }
    dialog.ShowModal();
    if (dialog.Saved)
        SaveAdmission();
}

// Moves the date of the current sheet through the same dialog that creates new ones. SheetKey is
// set to FJcid here, whereas a new sheet has 0.
void TxpqdmJournalCertEditForm::EditButtonClick()
{
    // Pending changes are stored and reloaded first, so that the checks below see the saved state,
    // including a sheet that has just been closed.
    if (Modified) {
        SaveData();
        LoadData();
    }
    if (certEditInt(Table, "closed") == 1) {
        ShowInformation(QStringLiteral("Ведомость закрыта, исправление невозможно"));
        return;
    }
    const qint32 root = certEditInt(Table, "root_jcid");
    const qint32 retake = certEditInt(Table, "retake");
    TJournalCertRetakeEditForm dialog(this);
    dialog.SheetKey = FJcid;
    dialog.Learners.clear();
    dialog.setWindowTitle(QStringLiteral("Изменение"));
    dialog.MainNumber = root > 0 ? certEditText(xp::format(QStringLiteral("SELECT jnumber FROM journalcertification WHERE "
                                                                          "jcid = %0:d"),
                                                           {root}))
                                 : edtJNumber->text();
    // A sheet without a root is kind 0; otherwise the sign of retake decides. A stored retake of 0
    // with a root gives 1, a first retake.
    dialog.SheetKind = root <= 0 ? 0 : (retake < 0 ? -1 : 1);
    // PostgreSQL names an unaliased COALESCE column "coalesce", and the date is read by that name.
    // Giving the expression an alias in the queries below would break this.
    const auto boundOf = [](const QString &Sql) {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(Sql);
        return q && !q->Eof() ? xp::fieldDate(*q, "coalesce") : QDate();
    };
    // The date must keep the order early sheets, main sheet, retakes. An early sheet is limited by
    // the main date from above and a retake by it from below.
    if (dialog.SheetKind == -1) {
        dialog.LatestDate = certEditDate(root);
    } else if (dialog.SheetKind == 0) {
        // The main sheet may not come before its latest early sheet. Without early sheets the
        // lowest date the dialog allows is used.
        dialog.EarliestDate = boundOf(xp::format(
            QStringLiteral("SELECT COALESCE((SELECT MAX(certdate) FROM journalcertification WHERE retake < 0 AND root_jcid = "
                           "%0:d), %1:s) "),
            {FJcid, SqlDateLiteral(TJournalCertRetakeEditForm::LowestDate())}));
        // Nor may it come after its first retake. With retakes on 10 and 20 June, MIN gives 10
        // June as the last possible date.
        dialog.LatestDate = boundOf(xp::format(
            QStringLiteral("SELECT COALESCE((SELECT MIN(certdate) FROM journalcertification WHERE retake >= 0 AND root_jcid = "
                           "%0:d), %1:s) "),
            {FJcid, SqlDateLiteral(TJournalCertRetakeEditForm::HighestDate())}));
        // Covers a query that returned no usable date, so the dialog still gets a valid range.
        if (!dialog.EarliestDate.isValid())
            dialog.EarliestDate = TJournalCertRetakeEditForm::LowestDate();
        if (!dialog.LatestDate.isValid())
            dialog.LatestDate = TJournalCertRetakeEditForm::HighestDate();
    } else {
        dialog.EarliestDate = certEditDate(root);
    }
    dialog.ShowModal();
    // A cancelled dialog has changed nothing, so neither saving nor reloading is needed.
    if (!dialog.Saved)
        return;
    DateEdit->setText(certEditDate(FJcid).toString(QStringLiteral("dd.MM.yyyy")));
    SaveData();
    LoadData();
    ShowInformation(QStringLiteral("Ведомость изменена"));
}
