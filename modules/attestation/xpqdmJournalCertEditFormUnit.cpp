#include "xpqdmJournalCertEditFormUnit.h"

#include "AdvStringGrid.h"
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
#include <QVBoxLayout>

using attestation::TCert;
using attestation::TGrade;
using attestation::TStudent;

namespace {

template <class T> QVariant certCellObject(T *Object)
{
    return QVariant::fromValue(static_cast<void *>(Object));
}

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
    TCertGradesMouse(TAdvStringGrid *Grid, std::function<void(int, int)> Handler)
        : QObject(Grid), m_grid(Grid), m_handler(std::move(Handler))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::MouseButtonPress) {
            const QPoint cell = m_grid->MouseToCell(static_cast<QMouseEvent *>(Event)->position().toPoint());
            if (cell.x() >= 0 && cell.y() >= 0)
                m_handler(cell.x(), cell.y());
        }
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
    void DrawCell(QPainter &Painter, int Col, int Row, const QRect &Rect, TGridDrawState) override
    {
        m_paint(Painter, Col, Row, Rect);
    }

private:
    TPaint m_paint;
};

} // namespace

TxpqdmJournalCertEditForm::TxpqdmJournalCertEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TxpqdmJournalCertEditForm::~TxpqdmJournalCertEditForm()
{
    ClearGrades();
}

void TxpqdmJournalCertEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpqdmJournalCertEditForm"));
    Table->SetTableName(QStringLiteral("JournalCertification"));
    Table->KeyField = QStringLiteral("jcid");
    Grades = new TCertGradesGrid(ClientArea(),
                                 [this](QPainter &P, int Col, int Row, const QRect &R) { GradesDrawCell(P, Col, Row, R); });
    Grades->setObjectName(QStringLiteral("Grades"));
    Grades->setColCount(4);
    Grades->setRowCount(1);
    Grades->setFixedRows(1);
    Grades->setFixedCols(0);
    Grades->setColWidths(0, 22);
    Grades->setColWidths(1, 30);
    Grades->setColWidths(2, 220);
    Grades->setColWidths(3, 60);
    if (auto *layout = qobject_cast<QVBoxLayout *>(ClientArea()->layout()))
        layout->addWidget(Grades, 1);
    else
        (new QVBoxLayout(ClientArea()))->addWidget(Grades, 1);
    CheckImages = new TImageList(this, 16, 16);
    CheckImages->Add(certCheckPicture(true));
    CheckImages->Add(certCheckPicture(false));
    Grades->viewport()->installEventFilter(
        new TCertGradesMouse(Grades, [this](int Col, int Row) { Guard(QStringLiteral("GradesMouseDown"), [=, this] {
                                 GradesMouseDown(Col, Row);
                             }); }));
}

TStudent *TxpqdmJournalCertEditForm::StudentOf(int Row) const
{
    return Row > 0 && Row < Grades->RowCount() ? certCellObjectOf(Grades->GetCellObject(0, Row), m_students) : nullptr;
}

TCert *TxpqdmJournalCertEditForm::CertOf(int Col) const
{
    return Col >= 4 && Col < Grades->ColCount() ? certCellObjectOf(Grades->GetCellObject(Col, 0), m_certs) : nullptr;
}

TGrade *TxpqdmJournalCertEditForm::GradeOf(int Col, int Row) const
{
    return Col >= 4 && Col < Grades->ColCount() && Row > 0 && Row < Grades->RowCount()
               ? certCellObjectOf(Grades->GetCellObject(Col, Row), m_grades)
               : nullptr;
}

int TxpqdmJournalCertEditForm::TotalsRow() const
{
    return Grades->RowCount() - 3;
}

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

void TxpqdmJournalCertEditForm::BuildGradesTable()
{
    TxpDataModule &dm = dataModule();
    QString pair;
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
            const int col = Grades->ColCount();
            Grades->setColCount(col + 1);
            Grades->setCells(col, 0, QStringLiteral("№ ") + q->FieldByName(QStringLiteral("jnumber"))->AsString());
            auto cert = std::make_unique<TCert>();
            cert->Jcid = q->FieldByName(QStringLiteral("jcid"))->AsInteger();
            cert->Retake = q->FieldByName(QStringLiteral("retake"))->AsInteger();
            cert->Closed = q->FieldByName(QStringLiteral("closed"))->AsInteger();
            if (q->FieldByName(QStringLiteral("root_jcid"))->AsInteger() > 0) {
                if (cert->Retake < 0)
                    FHasEarly = true;
                else
                    FHasRetakes = true;
            }
            Grades->SetCellObject(col, 0, certCellObject(cert.get()));
            m_certs.push_back(std::move(cert));
        }
    }
    if (Grades->ColCount() > 5) {
        const int col = Grades->ColCount();
        Grades->setColCount(col + 1);
        Grades->setCells(col, 0, QStringLiteral("Итоговая"));
        auto cert = std::make_unique<TCert>();
        cert->Jcid = -1;
        Grades->SetCellObject(col, 0, certCellObject(cert.get()));
        m_certs.push_back(std::move(cert));
    }
    const int last = Grades->ColCount() - 1;
    const bool withFinal = CertOf(last) && CertOf(last)->Jcid == -1;
    const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(
        QStringLiteral("SELECT *, xp_f_get_mid_fio(mid, 1) AS student \r\nFROM tmp_grades \r\nORDER BY root_jcid DESC, student"));
    for (; !q->Eof(); q->Next()) {
        const qint32 jcid = q->FieldByName(QStringLiteral("jcid"))->AsInteger();
        const qint32 mid = q->FieldByName(QStringLiteral("mid"))->AsInteger();
        int col = -1;
        for (int c = 4; c < Grades->ColCount() && col < 0; ++c)
            if (CertOf(c) && CertOf(c)->Jcid == jcid)
                col = c;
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
            student->CanRetake = q->FieldByName(QStringLiteral("can_re"))->AsInteger() == 1;
            student->Admitted = q->FieldByName(QStringLiteral("dopusk"))->AsString() == QLatin1String("True");
            Grades->SetCellObject(0, row, certCellObject(student.get()));
            Grades->setCells(1, row, QString::number(row));
            Grades->setCells(2, row, q->FieldByName(QStringLiteral("student"))->AsString());
            Grades->setCells(3, row, student->Admitted ? QStringLiteral("допуск") : QStringLiteral("н/д"));
            m_students.push_back(std::move(student));
            FAllStudents += (FAllStudents.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(mid);
        }
        TStudent *student = StudentOf(row);
        if (q->FieldByName(QStringLiteral("retake"))->AsInteger() < 0)
            student->Early = true;
        if (q->FieldByName(QStringLiteral("root_jcid"))->AsInteger() <= 0
            && q->FieldByName(QStringLiteral("can_re"))->AsInteger() == 1)
            student->CanRetake = true;
        if (col >= 0) {
            auto grade = std::make_unique<TGrade>();
            grade->Jcid = jcid;
            grade->IsGrade = q->FieldByName(QStringLiteral("grade_is_grade"))->AsBoolean();
            grade->IsAbsent = q->FieldByName(QStringLiteral("grade_absent"))->AsBoolean();
            Grades->SetCellObject(col, row, certCellObject(grade.get()));
            Grades->setCells(col, row, q->FieldByName(QStringLiteral("grade"))->AsString());
            m_grades.push_back(std::move(grade));
        }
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
    const int totals = Grades->RowCount();
    Grades->setRowCount(totals + 3);
    Grades->setCells(2, totals, QStringLiteral("Кол-во отсутствующих"));
    Grades->setCells(2, totals + 1, QStringLiteral("Кол-во оценок"));
    Grades->setCells(2, totals + 2, QStringLiteral("Средний балл"));
    for (int c = 4; c < Grades->ColCount(); ++c)
        if (CertOf(c))
            UpdateColumnTotals(c);
}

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
    Grades->setCells(Col, totals + 2, xp::format(QStringLiteral("%n"), {counted ? double(sum) / counted : 0.0}));
}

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
        if (cert && cert->Jcid > 0 && cert->Closed == 0)
            Font = Qt::red;
        return;
    }
    if (Row >= TotalsRow()) {
        Background = face;
        return;
    }
    const TStudent *student = StudentOf(Row);
    if (cert && cert->Jcid >= 0 && student
        && (!GradeOf(Col, Row) || (cert->Retake == 0 && student->Early)))
        Background = face;
}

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
    Painter.drawRect(Rect.adjusted(0, 0, -1, -1));
    const TStudent *student = StudentOf(Row);
    if (Col == 0 && student && student->CanRetake && Row < TotalsRow())
        CheckImages->Draw(Painter, Rect.left() + (Rect.width() - CheckImages->Width()) / 2,
                          Rect.top() + (Rect.height() - CheckImages->Height()) / 2, student->Selected ? 0 : 1);
    if (Row == TotalsRow()) {
        Painter.setPen(Qt::black);
        Painter.drawLine(Rect.topLeft(), Rect.topRight());
    }
}

void TxpqdmJournalCertEditForm::GradesMouseDown(int Col, int Row)
{
    TStudent *student = StudentOf(Row);
    if (Col != 0 || !student || student->Mid <= 0 || Row >= TotalsRow())
        return;
    student->Selected = !student->Selected;
    Grades->viewport()->update();
}
