/*
 * Shows the learners of one sheet with a check box each and writes the boxes to term_grades as
 * 'True' or 'False' rows of type 11. Showing the form runs LoadSheet, which reads the sheet by
 * Jcid, prepares the session table groupuser_period and copies it into the grid, so Jcid has to be
 * set before the show. From then on the edits live in the grid's cell texts: clicks and btnAll
 * write "0" or "1" there and painting reads them back. SaveAdmissions builds its SQL from those
 * texts and from the Cid and Trmid that LoadSheet kept.
 */
#include "xpAdmissionFormUnit.h"

#include "Clock.h"
#include "ModuleSql.h"
#include "TImageList.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpStringGrid.h"
#include "xpRecordFormControls.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

// The learners' grid: its "Допуск" cells and clicks are the form's.
class TAdmissionGrid : public xp::StringGrid
{
public:
    TAdmissionGrid(QWidget *Parent, TxpAdmissionForm *Form) : xp::StringGrid(Parent), m_form(Form) {}

protected:
    void DrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect, TGridDrawState State) override
    {
        // The title cell of the column fails the row test and is drawn by the base grid like the
        // other cells.
        if (Col == TxpAdmissionForm::colAdmission && Row >= FixedRows())
            m_form->GridDrawCell(Painter, Col, Row, Rect);
        else
            xp::StringGrid::DrawCell(Painter, Col, Row, Rect, State);
    }
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &Pos) override
    {
        // The base grid gets the press of whatever button first; a left press then goes on to the
        // form, which decides whether the cell may toggle.
        xp::StringGrid::MouseDown(Button, Shift, Pos);
        if (Button != Qt::LeftButton)
            return;
        const QPoint cell = MouseToCell(Pos);
        m_form->GridMouseDown(cell.x(), cell.y());
    }

private:
    TxpAdmissionForm *m_form;
};

namespace {

// A check box picture of the style, checked or not.
QPixmap admissionBox(bool Checked)
{
    // The size matches the 16x16 image list, and the 14x14 box leaves a one pixel margin. A new
    // QPixmap has undefined contents, so it is filled first; transparent lets the white or grey of
    // the cell show around the box.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QStyleOptionButton option;
    option.rect = QRect(1, 1, 14, 14);
    option.state = QStyle::State_Enabled | (Checked ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p);
    return pixmap;
}

} // namespace

TxpAdmissionForm::TxpAdmissionForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The controls are built between the deferred base constructor and FinishCreate, so they exist
    // by the time FinishCreate runs.
    buildUi();
    FinishCreate();
}

TxpAdmissionForm::~TxpAdmissionForm() = default;

void TxpAdmissionForm::buildUi()
{
    setObjectName(QStringLiteral("xpAdmissionForm"));
    UnitName = QStringLiteral("xpAdmissionFormUnit");
    setWindowTitle(QStringLiteral("Допуск"));
    ilCheck = new TImageList(this, 16, 16);
    // The order fixes the indexes: 0 is checked, 1 is empty. GridDrawCell, setAllImage and
    // btnAllClick rely on it.
    ilCheck->Add(admissionBox(true));
    ilCheck->Add(admissionBox(false));

    auto *root = new QVBoxLayout(ClientArea());
    auto *fields = new QFormLayout;
    const auto readOnly = [this](const char *Name) { return xp::record_form::ReadOnlyText(ClientArea(), Name); };
    eJnumber = readOnly("eJnumber");
    eCertdate = readOnly("eCertdate");
    eGroup = readOnly("eGroup");
    eCourse = readOnly("eCourse");
    eTeachers = readOnly("eTeachers");
    lCertType = new QLabel(ClientArea());
    lCertType->setObjectName(QStringLiteral("lCertType"));
    // Stays hidden until LoadSheet finds a sheet that has a root sheet.
    lCertType->setVisible(false);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(eJnumber, 1);
    numberRow->addWidget(new QLabel(QStringLiteral("Дата"), ClientArea()));
    numberRow->addWidget(eCertdate);
    numberRow->addWidget(lCertType);
    fields->addRow(QStringLiteral("Ведомость"), numberRow);
    fields->addRow(QStringLiteral("Группа"), eGroup);
    fields->addRow(QStringLiteral("Дисциплина"), eCourse);
    fields->addRow(QStringLiteral("Экзаменаторы"), eTeachers);
    root->addLayout(fields);

    Grid = new TAdmissionGrid(ClientArea(), this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColCount(colCount);
    // Just the title row for now; learners start at row 1, which is why the loops begin at
    // FixedRows().
    Grid->setRowCount(1);
    Grid->setFixedRows(1);
    Grid->setFixedCols(0);
    Grid->setMinimumSize(460, 320);
    root->addWidget(Grid, 1);

    auto *buttons = new QHBoxLayout;
    btnAll = new QPushButton(ClientArea());
    btnAll->setObjectName(QStringLiteral("btnAll"));
    btnAll->setToolTip(QStringLiteral("всем"));
    btnAll->setAccessibleName(QStringLiteral("всем"));
    btnAll->setAutoDefault(false);
    buttons->addWidget(btnAll);
    buttons->addStretch(1);
    SaveButton = new QPushButton(QStringLiteral("Сохранить"), ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    CancelButton = new QPushButton(QStringLiteral("Отмена"), ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setProperty("cancel", true);
    for (QPushButton *b : {SaveButton, CancelButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    // Needs both ilCheck and btnAll, so it comes after their creation. The empty box makes the
    // first click admit everybody.
    setAllImage(1);

    connect(btnAll, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnAllClick"), [this] { btnAllClick(); }); });
    connect(SaveButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });
    resize(560, 520);
}

// The index is both the picture and the state of btnAll: it shows the present setting, and the
// next click applies the opposite.
void TxpAdmissionForm::setAllImage(int Index)
{
    FAllImage = Index;
    btnAll->setIcon(QIcon(ilCheck->Image(Index)));
}

void TxpAdmissionForm::FormShow()
{
    TxpForm::FormShow();
    LoadSheet();
}

void TxpAdmissionForm::LoadSheet()
{
    // In the query mj is the main sheet: the root when root_jcid is set, otherwise the sheet
    // itself. A retake held after the term's end is thus still matched to the term holding the
    // main sheet's date; if several terms match, the earliest begin wins. The teachers are the
    // union of those on the sheet's schedule entry and its listed members, with equal names shown
    // once.
    TxpDataModule &dm = dataModule();
    // The term and the control type are those of the main sheet.
    std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral(
            "SELECT jc.jnumber, coalesce(jc.closed, 0) AS closed, jc.root_jcid, jc.certdate, jc.gid, coalesce(jc.retake, 0) AS "
            "retake, coalesce(mc.name, c.title) AS course_title, \r\n"
            "  (SELECT string_agg(t.fio, ', ' ORDER BY t.fio) FROM (SELECT DISTINCT xp_f_get_mid_fio(u.mid, 1) AS fio FROM "
            "(SELECT unnest(v.teacher_mid) AS mid FROM vw_schedule v WHERE v.sheid = jc.f_qdm_schedule UNION SELECT m.mid FROM "
            "journalcertificationmembers m WHERE m.jcid = jc.jcid) u) t) AS teachers, \r\n"
            "  jc.cid, gt.trmid, gt.name AS group_name, e.trmtid \r\n"
            "FROM journalcertification jc \r\n"
            "JOIN journalcertification mj ON mj.jcid = coalesce(jc.root_jcid, jc.jcid) \r\n"
            "LEFT JOIN courses c ON c.cid = jc.cid \r\nLEFT JOIN meta_course mc ON mc.id = c.meta_course \r\n"
            "LEFT JOIN qdm_schedule ms ON ms.sheid = mj.f_qdm_schedule \r\nLEFT JOIN eventtools e ON e.typeid = ms.pair_type_id \r\n"
            "LEFT JOIN LATERAL (SELECT g.trmid, g.name FROM vw_group_terms g WHERE g.gid = jc.gid AND mj.certdate BETWEEN "
            "g.term_begin AND g.term_end ORDER BY g.term_begin, g.trmid LIMIT 1) gt ON true \r\n"
            "WHERE jc.jcid = %0:d"),
        {Jcid}));
    // Without exactly one sheet row, the fields, ids and grid stay as they were.
    if (!q || q->RecordCount() != 1)
        return;
    const QDate date = xp::fieldDate(*q, "certdate");
    // A sheet with a root is an early or retake sheet; this picks both the label and the source of
    // the learners below.
    const bool derived = !q->FieldByName(QStringLiteral("root_jcid"))->IsNull();
    eJnumber->setText(xp::fieldText(*q, "jnumber"));
    eCertdate->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
    eGroup->setText(xp::fieldText(*q, "group_name"));
    eCourse->setText(xp::fieldText(*q, "course_title"));
    eTeachers->setText(xp::fieldText(*q, "teachers"));
    lCertType->setVisible(derived);
    // The sign of retake decides: -1 gives "Досрочная", while 0 (also used for NULL) or 1 gives
    // "Пересдача".
    lCertType->setText(derived ? (xp::fieldInt(*q, "retake") < 0 ? QStringLiteral("Досрочная") : QStringLiteral("Пересдача"))
                               : QString());
    Cid = xp::fieldInt(*q, "cid");
    Gid = xp::fieldInt(*q, "gid");
    Trmid = xp::fieldInt(*q, "trmid");
    Trmtid = xp::fieldInt(*q, "trmtid");
    // Loading goes on for a closed sheet, so its learners can still be viewed; just the save
    // button is switched off.
    if (xp::fieldInt(*q, "closed") == 1) {
        SaveButton->setEnabled(false);
        ShowInformation(QStringLiteral("Ведомость закрыта, изменение допусков невозможно"));
    }

    // An early or retake sheet lists its own learners; the session table
    // keeps the function's columns, so that a later fill still fits it.
    QString script = derived
                         ? xp::format(QStringLiteral("DROP TABLE IF EXISTS groupuser_period; \r\nCREATE TEMPORARY TABLE "
                                                     "groupuser_period AS SELECT r.mid, %1:d::integer AS gid, -1::integer AS cid "
                                                     "FROM jc_retake_students r WHERE r.jcid = %0:d; "),
                                      {Jcid, Gid})
                         : xp::format(QStringLiteral("SELECT xp_fill_groupuser_period(%0:s, %0:s, %1:d); "),
                                      {SqlDateLiteral(date), Gid});
    // The session table may already have both columns from an earlier load, and a column default
    // fills rows only when the column is added, hence the explicit reset before the flags are set.
    // Admission becomes 1 where a 'True' row of type 11 exists. The flag can becomes 0 where a
    // grade of the main sheet's control type exists, or where the learner is on the retake list of
    // this sheet or of one derived from it. For a derived sheet that covers the whole list, since
    // its rows come from that same list.
    script += xp::format(
        QStringLiteral(
            "\r\nALTER TABLE groupuser_period ADD COLUMN IF NOT EXISTS admission integer DEFAULT 0, ADD COLUMN IF NOT EXISTS can "
            "integer DEFAULT 1; "
            "\r\nUPDATE groupuser_period SET admission = 0, can = 1; "
            "\r\nUPDATE groupuser_period g SET admission = 1 WHERE EXISTS (SELECT 1 FROM term_grades t WHERE t.mid = g.mid AND "
            "t.trmid = %1:d AND t.trmtid = 11 AND t.cid = %2:d AND t.grade = 'True'); "
            "\r\nUPDATE groupuser_period g SET can = 0 WHERE EXISTS (SELECT 1 FROM term_grades t WHERE t.mid = g.mid AND t.trmid "
            "= %1:d AND t.cid = %2:d AND t.trmtid = %3:d); "
            "\r\nUPDATE groupuser_period g SET can = 0 WHERE g.mid IN (SELECT r.mid FROM jc_retake_students r WHERE r.jcid = "
            "%0:d OR r.jcid IN (SELECT s.jcid FROM journalcertification s WHERE s.root_jcid = %0:d)); "),
        {Jcid, Trmid, Cid, Trmtid});
    dm.ExecuteSQL(script);

    // The refill runs as one grid update, and going back to the title row first drops the learners
    // of an earlier load.
    Grid->BeginGridUpdate();
    Grid->setRowCount(1);
    const int scroll = Grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Zero width hides colMid and colCan, which still carry the key for saving and the lock for
    // clicks. The name takes what is left: with a viewport of 540 and a scroll bar of 16 it gets
    // 540 - 16 - 100 = 424, so the columns fill 32 + 424 + 60 = 516 and leave room for the bar
    // plus 8 pixels.
    const int widths[colCount] = {32, 0, Grid->viewport()->width() - scroll - 100, 60, 0};
    const char16_t *const titles[colCount] = {u"№", u"", u"ФИО", u"Допуск", u""};
    for (int c = 0; c < colCount; ++c) {
        Grid->setColWidths(c, widths[c]);
        Grid->setCells(c, 0, QString::fromUtf16(titles[c]));
    }
    // Several rows of one learner collapse into one: a single admission is enough to admit, a
    // single 0 in can is enough to lock. The mid as second sort key keeps people with equal names
    // in a fixed order.
    std::unique_ptr<TqdmQuery> l = dm.CreateDataSetFromSQL(
        QStringLiteral("SELECT g.mid, xp_f_get_mid_fio(g.mid, 1) AS fio, max(g.admission) AS admission, min(g.can) AS can FROM "
                       "groupuser_period g WHERE g.mid IS NOT NULL GROUP BY g.mid ORDER BY 2, 1"));
    int row = 0;
    // A null query skips the loop like an empty one, so both end in the message below.
    for (; l && !l->Eof(); l->Next()) {
        ++row;
        // One more than the learner's number, because row 0 holds the titles.
        Grid->setRowCount(row + 1);
        Grid->setCells(colNumber, row, QString::number(row));
        Grid->setCells(colMid, row, QString::number(xp::fieldInt(*l, "mid")));
        Grid->setCells(colName, row, xp::fieldText(*l, "fio"));
        Grid->setCells(colAdmission, row, QString::number(xp::fieldInt(*l, "admission")));
        Grid->setCells(colCan, row, QString::number(xp::fieldInt(*l, "can")));
    }
    Grid->EndGridUpdate();
    if (row == 0)
        ShowInformation(QStringLiteral("Обучающиеся не найдены"));
}

QColor TxpAdmissionForm::AdmissionCellColor(int Row) const
{
    // Grey marks the rows whose single clicks GridMouseDown ignores; both test colCan for the same
    // "0".
    return Grid->Cells(colCan, Row) != QLatin1String("0") ? QColor(Qt::white) : QColor(238, 238, 238);
}

void TxpAdmissionForm::GridDrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect)
{
    Painter.fillRect(Rect, AdmissionCellColor(Row));
    // Just the text "1" is drawn as checked; an empty or other text gives the empty box.
    const int image = Grid->Cells(Col, Row) == QLatin1String("1") ? 0 : 1;
    // Centres the picture: in a cell 60 wide the 16 pixel box starts (60 - 16) / 2 = 22 pixels
    // from the left.
    ilCheck->Draw(Painter, Rect.left() + (Rect.width() - ilCheck->Width()) / 2,
                  Rect.top() + (Rect.height() - ilCheck->Height()) / 2, image);
    // The base drawing is skipped for these cells, so the right and bottom separators are drawn
    // here.
    Painter.setPen(QColor(Qt::lightGray));
    Painter.drawLine(Rect.bottomLeft(), Rect.bottomRight());
    Painter.drawLine(Rect.topRight(), Rect.bottomRight());
}

void TxpAdmissionForm::GridMouseDown(int Col, int Row)
{
    // The grid passes on left presses anywhere, so other columns, the title row and positions
    // outside the rows are dropped here.
    if (Col != colAdmission || Row < Grid->FixedRows() || Row >= Grid->RowCount())
        return;
    if (Grid->Cells(colCan, Row) == QLatin1String("0"))
        return;
    // Changes the cell text alone; the database sees it when SaveAdmissions runs.
    Grid->setCells(Col, Row, Grid->Cells(Col, Row) == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"));
    Grid->InvalidateCell(Col, Row);
}

void TxpAdmissionForm::btnAllClick()
{
    // The empty box (1) means admit all, the checked one (0) means withdraw all. The first click
    // after opening writes "1" in the data rows and turns the picture to 0, the second writes "0"
    // and turns it back. Clicks on single cells don't affect this state.
    const bool admit = FAllImage == 1;
    for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r)
        Grid->setCells(colAdmission, r, admit ? QStringLiteral("1") : QStringLiteral("0"));
    setAllImage(admit ? 0 : 1);
    Grid->InvalidateCol(colAdmission);
}

void TxpAdmissionForm::SaveAdmissions()
{
    // Saved as mid_teacher; 0 stands in when there is no user info.
    const qint32 user = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    const QString today = SqlDateLiteral(xp::today());
    QStringList statements;
    for (int r = Grid->FixedRows(); r < Grid->RowCount(); ++r) {
        const int mid = Grid->Cells(colMid, r).toInt();
        // LoadSheet compares with the same text 'True', so the spelling must stay equal in both
        // places.
        const QString grade = SqlStringLiteral(Grid->Cells(colAdmission, r) == QLatin1String("1") ? QStringLiteral("True")
                                                                                                  : QStringLiteral("False"));
        // The pair works as insert or update. For a learner without a type 11 row the INSERT adds
        // one and the UPDATE writes the same values again; otherwise the INSERT selects nothing
        // and the UPDATE changes the existing row, leaving its gradecomment alone.
        statements << xp::format(QStringLiteral("INSERT INTO term_grades (mid, cid, trmid, trmtid, grade, gradecomment, "
                                                "mid_teacher, \"date\") SELECT %0:d, %1:d, %2:d, 11, %3:s, NULL, %4:d, %5:s "
                                                "WHERE NOT EXISTS (SELECT 1 FROM term_grades WHERE mid = %0:d AND cid = %1:d "
                                                "AND trmid = %2:d AND trmtid = 11); "),
                                 {mid, Cid, Trmid, grade, user, today})
                   << xp::format(QStringLiteral("UPDATE term_grades SET grade = %3:s, mid_teacher = %4:d, \"date\" = %5:s WHERE "
                                                "mid = %0:d AND cid = %1:d AND trmid = %2:d AND trmtid = 11; "),
                                 {mid, Cid, Trmid, grade, user, today});
    }
    // Two learners give four statements, sent in one call; an empty grid sends nothing.
    if (!statements.isEmpty())
        dataModule().ExecuteSQL(statements.join(QStringLiteral("\r\n")));
}

void TxpAdmissionForm::SaveButtonClick()
{
    // Saving comes first: an exception from it skips the next line, so the form does not report
    // mrOk for a failed save.
    SaveAdmissions();
    SetModalResult(mrOk);
}

void TxpAdmissionForm::CancelButtonClick()
{
    // Edits made in the grid are simply dropped, as term_grades is written only on save.
    SetModalResult(mrCancel);
}
