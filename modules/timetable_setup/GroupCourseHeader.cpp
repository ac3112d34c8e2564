#include "GroupCourseHeader.h"

#include "ModuleSql.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QLabel>
#include <QVBoxLayout>

#include <memory>

TGroupCourseHeader BuildGroupCourseHeader(QWidget *Parent, QVBoxLayout *Root)
{
    const auto label = [&](const char *name, const QString &caption) {
        auto *l = new QLabel(caption, Parent);
        l->setObjectName(QString::fromLatin1(name));
        Root->addWidget(l);
        return l;
    };
    TGroupCourseHeader h;
    h.Group = label("lGroup", QStringLiteral("Группа: "));
    h.Year = label("lYear", QStringLiteral("Год: "));
    h.Term = label("lTerm", QStringLiteral("Семестр: "));
    h.Curriculum = label("lCurriculum", QStringLiteral("Учебный план: "));
    h.Course = label("lCourse", QStringLiteral("Дисциплина: "));
    return h;
}

void FillGroupCourseHeader(const TGroupCourseHeader &Header, qint32 GroupId, qint32 TermId, qint32 CourseId)
{
    std::unique_ptr<TqdmQuery> q = xpDataModule()->CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT gt.name AS group_name, sy.name AS year_name, t.title AS term_title, "
                       "(SELECT cur.cname FROM groupname gn JOIN qualif_demands qd ON qd.mpid = gn.f_militaryprofession "
                       "JOIN curriculum cur ON cur.q_demand_id = qd.q_demand_id WHERE gn.gid = gt.gid "
                       "ORDER BY cur.status = 1 DESC, cur.idcurriculum LIMIT 1) AS cname, "
                       "(SELECT c.title FROM courses c WHERE c.cid = %2:d) AS course_title "
                       "FROM vw_group_terms gt LEFT JOIN school_year sy ON sy.xp_key = gt.school_year "
                       "LEFT JOIN terms t ON t.trmid = gt.trmid WHERE gt.gid = %0:d AND gt.trmid = %1:d LIMIT 1"),
        {GroupId, TermId, CourseId}));
    if (q->Eof())
        return;
    Header.Group->setText(Header.Group->text() + xp::fieldText(*q, "group_name"));
    Header.Year->setText(Header.Year->text() + xp::fieldText(*q, "year_name"));
    Header.Term->setText(Header.Term->text() + xp::fieldText(*q, "term_title"));
    Header.Curriculum->setText(Header.Curriculum->text() + xp::fieldText(*q, "cname"));
    Header.Course->setText(Header.Course->text() + xp::fieldText(*q, "course_title"));
}
