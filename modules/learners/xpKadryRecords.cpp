// The learner's rating on "Обучение" and the two printed records: the
// electronic record book and the study card.
#include "xpKadryEditFormUnit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "Colors.h"
#include "Field.h"
#include "Format.h"
#include "MemTable.h"
#include "cxComboBox.h"
#include "qdm_data_components.h"
#include "ModuleContract.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

QString TxpKadryEditForm::RatingGradesSQL(const QString &Terms) const
{
    // Every digit of a grade is one grade (a missing text counts as 0), for
    // the study-group members of the learner's faculties in the terms.
    return QStringLiteral(
               "DROP TABLE IF EXISTS tmp_grades; \r\nCREATE TEMPORARY TABLE tmp_grades AS \r\nSELECT gu.mid, g.gid, "
               "g.year, c.faculty AS idfaculty, d.digit::integer AS grade \r\nFROM groupuser gu \r\nJOIN groupname g ON "
               "g.gid = gu.gid \r\nJOIN cathedras c ON c.idcathedra = g.idcathedra \r\nJOIN qdm_sh_grades sg ON "
               "sg.student_mid = gu.mid \r\nJOIN term_weeks tw ON tw.week_id = sg.week_id AND tw.trmid IN (") +
           Terms +
           QStringLiteral(
               ") \r\nCROSS JOIN LATERAL regexp_split_to_table(regexp_replace(coalesce(sg.grade, '0'), '[^0-9]', '', "
               "'g'), '') d(digit) \r\nWHERE coalesce(gu.cid, -1) = -1 AND d.digit <> '' \r\n  AND c.faculty IN "
               "(SELECT coalesce(nullif(lg.idfaculty, 0), lc.faculty) FROM groupuser lu JOIN groupname lg ON lg.gid = "
               "lu.gid LEFT JOIN cathedras lc ON lc.idcathedra = lg.idcathedra WHERE lu.mid = ") +
           QString::number(PersonId) + QStringLiteral(" AND lg.cid = -1 AND coalesce(lg.owner_gid, 0) = 0); ");
}

void TxpKadryEditForm::CalcRating()
{
    edRaitnigGroup->setText(QStringLiteral("Рейтинг по группе: "));
    edRaitnigCourse->setText(QStringLiteral("Рейтинг по курсу: "));
    edRaitnigFacult->setText(QStringLiteral("Рейтинг по факультету: "));
    edRatingBall->setText(QStringLiteral("Средний балл: "));
    TxpDataModule &dm = dataModule();
    QString terms;
    if (rbRatingPeriod->isChecked())
        terms = QString::number(cxRaitingPeriod->currentData().toInt());
    else
        terms = QStringLiteral("SELECT trmid FROM terms WHERE year = ") +
                QString::number(cbRaitingYear->currentData().toInt());
    dm.ExecuteSQL(RatingGradesSQL(terms));
    // The averages as texts of two decimals, at most four characters.
    const QString averages = QStringLiteral(
        "(SELECT mid, xp_f_get_mid_fio(mid, 1) AS fio, left(round(avg(grade), 2)::text, 4) AS average FROM tmp_grades "
        "GROUP BY mid)");
    QString mine;
    dm.GetStringFromSQL(mine, QStringLiteral("SELECT a.average FROM ") + averages +
                                  QStringLiteral(" a WHERE a.mid = ") + QString::number(PersonId));
    qint32 group = 0;
    dm.GetRowFromSQL(QStringLiteral("SELECT gid FROM groupuser WHERE mid =") + QString::number(PersonId) +
                         QStringLiteral(" AND coalesce(cid, -1) = -1"),
                     {&group});
    const auto rank = [&](const QString &Scope) {
        // No grades, no average: nobody has a greater one.
        if (mine.isEmpty())
            return 1;
        qint32 above = 0;
        dm.GetRowFromSQL(QStringLiteral("SELECT count(*) FROM ") + averages +
                             QStringLiteral(" a WHERE a.average > ") + SqlStringLiteral(mine) +
                             QStringLiteral(" AND a.mid IN (SELECT t.mid FROM tmp_grades t WHERE ") + Scope +
                             QStringLiteral(")"),
                         {&above});
        return 1 + above;
    };
    const int inGroup = rank(QStringLiteral("t.gid = ") + QString::number(group));
    const int inCourse = rank(QStringLiteral("t.year = (SELECT year FROM groupname WHERE gid = ") +
                              QString::number(group) + QStringLiteral(")"));
    const int inFaculty = rank(QStringLiteral("true"));
    edRatingBall->setText(edRatingBall->text() + mine);
    const bool none = edRatingBall->text() == QStringLiteral("Средний балл:  -");
    edRaitnigGroup->setText(edRaitnigGroup->text() + (none ? QStringLiteral(" -") : QString::number(inGroup)));
    edRaitnigCourse->setText(edRaitnigCourse->text() + (none ? QStringLiteral(" -") : QString::number(inCourse)));
    edRaitnigFacult->setText(edRaitnigFacult->text() + (none ? QStringLiteral(" -") : QString::number(inFaculty)));
}

void TxpKadryEditForm::cbRaitingYearPropertiesChange()
{
    FillRatingPeriods();
    CalcRating();
}

void TxpKadryEditForm::cxRaitingPeriodPropertiesChange()
{
    CalcRating();
}

void TxpKadryEditForm::rbRatingYearClick()
{
    CalcRating();
}

void TxpKadryEditForm::rbRatingPeriodClick()
{
    CalcRating();
}

void TxpKadryEditForm::JournalButtonClick()
{
    const QString photo = ConfirmYesNo(QStringLiteral("Печатать с фото?")) ? QStringLiteral("True") : QStringLiteral("False");
    if (cbNeedFillRecordBook->isChecked())
        dataModule().ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_report_gradebook(0, 0, %s)"), {photo}));
    else
        dataModule().ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_report_gradebook(%0:d, %1:d, %2:s)"),
                                           {PersonId, cbTrimester->currentData().toInt(), photo}));
    TxpMemParamManager params;
    TxpUserInfo *user = xpApp().GetUserInfo();
    params.SetParam(QStringLiteral("UserName"), user ? user->FullName : QString());
    params.SetParam(QStringLiteral("MyPeriod"), cbTrimester->currentText());
    // The pictures go by the names the report layer resolves them by.
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    params.SetParam(QStringLiteral("TermPeriod"), xpApp().EduPeriod);
    xp::ShowReportWithParam(QStringLiteral("Электронная зачетка"), params);
}

void TxpKadryEditForm::CardButtonClick()
{
    if (GetAccess(QStringLiteral("Отчётность"), QStringLiteral("Учебная карточка курсанта"))
            .compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0) {
        ShowWarning(QStringLiteral("Вы не имеете права составлять данный отчёт."));
        return;
    }
    QString file;
    dataModule().GetStringFromSQL(file, QStringLiteral("SELECT xp_pf_id FROM xp_personal_file WHERE mid = ") +
                                            QString::number(PersonId));
    if (file.isEmpty()) {
        ShowWarning(QStringLiteral("Личное дело курсанта не найдено в базе."));
        return;
    }
    const QString photo = ConfirmYesNo(QStringLiteral("Печатать с фото?")) ? QStringLiteral("True") : QStringLiteral("False");
    TxpMemParamManager params;
    TxpUserInfo *user = xpApp().GetUserInfo();
    params.SetParam(QStringLiteral("UserName"), user ? user->FullName : QString());
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    QString department = xpApp().DepName;
    department.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    params.SetParam(QStringLiteral("Dep_Name"), department);
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    dataModule().ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_report_card(%s, %s)"), {file, photo}));
    xp::ShowReportWithParam(QStringLiteral("Учебная карточка курсанта"), params);
}

QString TxpKadryEditForm::SaveGradesSQL() const
{
    const QString columns = QStringLiteral("cid, grade, course_name, klass, lid, semestr, typeid, cert_date, cert_number, "
                                           "teacher_mid, to_diplom");
    QStringList updates;
    for (const QString &c : columns.split(QStringLiteral(", ")))
        updates << c + QStringLiteral(" = EXCLUDED.") + c;
    return xp::format(QStringLiteral("DELETE FROM xp_personal_file_grades pfg \r\nWHERE NOT EXISTS (SELECT 1 FROM tmp_pfg "
                                     "tpfg WHERE pfg.xp_pf_g_id = tpfg.xp_pf_g_id) \r\n  AND pfg.mid = %0:d; "),
                      {PersonId}) +
           QStringLiteral("\r\nINSERT INTO xp_personal_file_grades (xp_pf_g_id, mid, ") + columns +
           QStringLiteral(") \r\nSELECT xp_pf_g_id, mid, ") + columns +
           QStringLiteral(" FROM tmp_pfg \r\nON CONFLICT (xp_pf_g_id) DO UPDATE SET ") +
           updates.join(QStringLiteral(", ")) + QStringLiteral("; ");
}

void TxpKadryEditForm::SaveGrades()
{
    // One text: the service runs it as one, so it replaces the grades or fails whole.
    dataModule().ExecuteSQL(SaveGradesSQL());
}

void TxpKadryEditForm::GradesGrid2AdvDrawDataCell(TColumnEh *Column, int Record, QColor &Background)
{
    if (!Column || !GradesGrid2View || Record < 0 || Record >= GradesGrid2View->recordCount() ||
        !bdsGrades2->Active() || Record >= bdsGrades2->RecordCount())
        return;
    const int index = Column->Index();
    const int count = GradesGrid2->columnsCount();
    if (!((index > 0 && index < count - 3) || index == count - 1))
        return;
    const TBookmark here = bdsGrades2->GetBookmark();
    bdsGrades2->SetRecNo(Record + 1);
    const TField *info = bdsGrades2->FindField(Column->FieldName() + QStringLiteral("_info"));
    const TField *value = bdsGrades2->FindField(Column->FieldName());
    if (info && !info->IsNull())
        Background = xp::tcolorToQColor(0xC4FFFF);
    if (value && value->AsString().contains(u';'))
        Background = xp::tcolorToQColor(0xFFDDDD);
    if (bdsGrades2->BookmarkValid(here))
        bdsGrades2->GotoBookmark(here);
}
