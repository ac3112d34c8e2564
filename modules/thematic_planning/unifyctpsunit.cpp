/*
 * Merges one stream plan into another: both are loaded as lessons with group rows and theme links,
 * compared lesson by lesson, and turned into SQL that moves the second plan's rows under the
 * first. Both plans must be loaded before IsCompatible, and it must return true before
 * AddMergeStatements, since the comparison leaves raw Partner pointers between the two object
 * trees and the statements are chosen by them. Both trees therefore have to stay alive and
 * unreloaded until the statements are built. UnifyPlansClick drives this sequence, runs the
 * statements in one transaction and reloads the form.
 */
#include "unifyctpsunit.h"

#include "Format.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QVariant>

#include <algorithm>

namespace {

// Turns a comma list into a sorted list without repeats, skipping what is no number: "7, 3,x,3"
// gives 3, 7. The fixed order lets Match compare two lists as sets with ==.
QVector<int> unifyIds(const QString &Text)
{
    QVector<int> ids;
    for (const QString &k : Text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = k.trimmed().toInt(&ok);
        if (ok && !ids.contains(v))
            ids << v;
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// An empty list gives an empty string, which the ARRAY[...]::integer[] of the merge statements
// still accepts, as the cast gives the empty array its type.
QString unifyText(const QVector<int> &Ids)
{
    QStringList r;
    for (int v : Ids)
        r << QString::number(v);
    return r.join(u',');
}

bool unifyShare(const QVector<int> &A, const QVector<int> &B)
{
    for (int v : A)
        if (B.contains(v))
            return true;
    return false;
}

} // namespace

QString TSubLesson::TeachersText() const
{
    return unifyText(Teachers);
}

QString TSubLesson::RoomsText() const
{
    return unifyText(Rooms);
}

// Reads the rows by the lesson's Id, its Group and the owner's Plan, so all three must be set
// before the call. Clearing the lists also destroys the objects that Partner pointers in another
// plan may lead to.
void TLesson::Load()
{
    TxpDataModule &dm = dataModule();
    SubLessons.clear();
    ThemeLinks.clear();
    // Every group row is a sub-lesson, also one without teachers or rooms.
    auto q = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("select g.id_ctpsig, array_to_string(g.gid,',') as gids, "
                       "array_to_string(array(select distinct p.mid from people p where p.mid = any(g.mid) order by 1), ',') as mids, "
                       "array_to_string(array(select distinct r.rid from rooms r where r.rid = any(g.rid) order by 1), ',') as rids "
                       "from complex_thematic_planning_stream_items_groups g where g.id_ctpsi = %d order by g.id_ctpsig"),
        {Id}));
    while (!q->Eof()) {
        auto s = std::make_unique<TSubLesson>();
        s->Id = q->FieldByName(u"id_ctpsig")->AsInteger();
        s->Groups = q->FieldByName(u"gids")->AsString();
        s->Teachers = unifyIds(q->FieldByName(u"mids")->AsString());
        s->Rooms = unifyIds(q->FieldByName(u"rids")->AsString());
        SubLessons.push_back(std::move(s));
        q->Next();
    }
    // A programme may stand for several disciplines through id_curr_details, so one stored row can
    // come back as several links with the same Id and different Cid.
    auto l = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("select o.id_ctpso, o.id_curriculum_course, cd.cid, o.oid, coalesce(o.course_tema_detail,0) as course_tema_detail "
                       "from complex_thematic_planning_stream_organizations o "
                       "join curriculum_course cc on cc.id_curriculum_course = o.id_curriculum_course "
                       "join curriculum_detail cd on ( cd.id_curr_detail=cc.id_curr_detail or cc.id_curr_details is not null and "
                       "cd.id_curr_detail=any(cc.id_curr_details) ) "
                       "where o.id_ctps = %0:d and o.ctpso_group = %1:d order by o.id_curriculum_course, cd.cid, o.oid"),
        {Owner->Plan, Group}));
    while (!l->Eof()) {
        auto t = std::make_unique<TThemeLink>();
        t->Id = l->FieldByName(u"id_ctpso")->AsInteger();
        t->Course = l->FieldByName(u"id_curriculum_course")->AsInteger();
        t->Cid = l->FieldByName(u"cid")->AsInteger();
        // A link without a theme is kept as theme 0 and compared like any other value, so in the
        // same discipline it conflicts with a link that has a theme.
        t->Theme = l->FieldByName(u"oid")->IsNull() ? 0 : l->FieldByName(u"oid")->AsInteger();
        t->Lesson = l->FieldByName(u"course_tema_detail")->AsInteger();
        ThemeLinks.push_back(std::move(t));
        l->Next();
    }
}

// Compares the lesson with its counterpart and, on the way, sets the Partner pointers that
// AddMergeStatements reads later. Pointers set before a refusal stay set, so they mean something
// only after true. Needs the tmp_themes table that IsCompatible creates.
bool TLesson::Match(TLesson &Other, QString &Reason)
{
    Reason.clear();
    // Floats are compared exactly, which works because both sides come from the same columns by
    // the same conversion. A difference here returns with Reason empty, and the user then sees
    // only the lesson's number.
    if (Hours != Other.Hours || LessonHours != Other.LessonHours || Kind != Other.Kind || Works != Other.Works
        || CheckedWork != Other.CheckedWork)
        return false;
    TxpDataModule &dm = dataModule();
    for (auto &x : ThemeLinks)
        for (auto &y : Other.ThemeLinks) {
            if (x->Cid == y->Cid && x->Course == y->Course && x->Theme == y->Theme && x->Lesson == y->Lesson) {
                x->Partner = y.get();
                y->Partner = x.get();
                continue;
            }
            if (x->Cid == y->Cid && x->Theme != y->Theme) {
                Reason = QStringLiteral("конфликт тем");
                return false;
            }
            // For two disciplines the themes must pair one to one over the whole plan. If an
            // earlier lesson paired theme 10 with 20, then 10 with 21 or 11 with 20 is a clash,
            // while 11 with 21 is accepted and recorded for the lessons that follow.
            QVariant clash;
            dm.GetValueFromSQL(clash, xp::format(QStringLiteral("select count(*) from tmp_themes where cid1=%0:d and cid2=%1:d and (oid1=%2:d and "
                                                                "oid2<>%3:d or oid1<>%2:d and oid2=%3:d)"),
                                                 {x->Cid, y->Cid, x->Theme, y->Theme}));
            if (VarToIntDef(clash, 0) > 0) {
                Reason = QStringLiteral("конфликт тем");
                return false;
            }
            dm.ExecuteSQL(xp::format(QStringLiteral("insert into tmp_themes(cid1,cid2,oid1,oid2) values (%d,%d,%d,%d); "),
                                     {x->Cid, y->Cid, x->Theme, y->Theme}));
        }
    // Rows with the same teachers and rooms become partners, two rows without any included.
    // Several rows may find the same partner; t->Partner decides the merge, s->Partner keeps just
    // the last.
    for (auto &t : Other.SubLessons)
        for (auto &s : SubLessons) {
            if (t->Rooms == s->Rooms && t->Teachers == s->Teachers) {
                t->Partner = s.get();
                s->Partner = t.get();
                break;
            }
            // Equality has to be tested first, because equal lists share members too. Teacher 5 in
            // room 1 against teacher 5 in room 2 is refused; a row with nothing in common stays
            // without a partner and is later inserted as a new one.
            if (unifyShare(t->Rooms, s->Rooms) || unifyShare(t->Teachers, s->Teachers)) {
                Reason = QStringLiteral("конфликт преподавателей/кабинетов");
                return false;
            }
        }
    Partner = &Other;
    Other.Partner = this;
    return true;
}

void TLesson::AddMergeStatements(const TLesson &Other, QStringList &Statements) const
{
    // A partnered row gives only its groups to the kept row, so {97204} and {97207} become
    // {97204,97207}. The || appends without looking for repeats; the candidate list has already
    // left out plans that share a group with the kept one.
    for (const auto &t : Other.SubLessons) {
        const QString groups = unifyText(unifyIds(t->Groups));
        if (t->Partner)
            Statements << xp::format(QStringLiteral("update  complex_thematic_planning_stream_items_groups set gid= gid || ARRAY[%1:s]::integer[] "
                                                    "WHERE id_ctpsig=%0:d; "),
                                     {t->Partner->Id, groups});
        else
            Statements << xp::format(QStringLiteral("insert into complex_thematic_planning_stream_items_groups (id_ctpsi, gid, mid, rid) values "
                                                    "(%0:d, ARRAY[%1:s]::integer[], ARRAY[%2:s]::integer[], ARRAY[%3:s]::integer[]); "),
                                     {Id, groups, t->TeachersText(), t->RoomsText()});
    }
    // A partnered link would repeat one the kept plan already has, so it is deleted. Any other is
    // moved under the kept plan and takes this lesson's Group, since that pair is how Load finds a
    // lesson's links.
    for (const auto &y : Other.ThemeLinks) {
        if (y->Partner)
            Statements << xp::format(QStringLiteral("delete from complex_thematic_planning_stream_organizations where id_ctpso=%d; "), {y->Id});
        else
            Statements << xp::format(QStringLiteral("update  complex_thematic_planning_stream_organizations set  id_ctps=%1:d, ctpso_group=%2:d "
                                                    "where id_ctpso=%0:d; "),
                                     {y->Id, Owner->Plan, Group});
    }
    Statements << xp::format(QStringLiteral("delete from complex_thematic_planning_stream_items where id_ctpsi=%d; "), {Other.Id});
}

void TLessons::LoadFromPlan(int Key)
{
    // Plan is set first because each TLesson::Load reads it through Owner.
    Plan = Key;
    Lessons.clear();
    TxpDataModule &dm = dataModule();
    QVariant cid;
    dm.GetValueFromSQL(cid, xp::format(QStringLiteral("select cd.cid from complex_thematic_planning_stream_groups g  join curriculum_course cc on "
                                                      "cc.id_curriculum_course=g.id_curriculum_course   join curriculum_detail cd on ( "
                                                      "cd.id_curr_detail=cc.id_curr_detail or cc.id_curr_details is not null and "
                                                      "cd.id_curr_detail=any(cc.id_curr_details) )  where g.id_ctps=%d and g.is_main<>0 "),
                                       {Plan}));
    Cid = VarToIntDef(cid, 0);
    // IsCompatible pairs lessons by position, so the order has to be reproducible; id_ctpsi
    // settles equal "order" values.
    auto q = dm.CreateDataSetFromSQL(xp::format(QStringLiteral("select id_ctpsi,event_tools_id,ctpso_group,hours,hours_per_lesson,works,checked_work "
                                                               "FROM complex_thematic_planning_stream_items WHERE id_ctps=%d ORDER BY "),
                                                {Plan})
                                     + QStringLiteral("\"order\", id_ctpsi"));
    while (!q->Eof()) {
        auto l = std::make_unique<TLesson>(this);
        l->Id = q->FieldByName(u"id_ctpsi")->AsInteger();
        l->Kind = q->FieldByName(u"event_tools_id")->IsNull() ? 0 : q->FieldByName(u"event_tools_id")->AsInteger();
        l->Group = q->FieldByName(u"ctpso_group")->IsNull() ? 0 : q->FieldByName(u"ctpso_group")->AsInteger();
        l->Hours = q->FieldByName(u"hours")->IsNull() ? 0.0f : float(q->FieldByName(u"hours")->AsFloat());
        l->LessonHours = q->FieldByName(u"hours_per_lesson")->IsNull() ? 0.0f : float(q->FieldByName(u"hours_per_lesson")->AsFloat());
        l->Works = q->FieldByName(u"works")->IsNull() ? 0 : q->FieldByName(u"works")->AsInteger();
        l->CheckedWork = !q->FieldByName(u"checked_work")->IsNull() && q->FieldByName(u"checked_work")->AsInteger() != 0;
        // After the move l is empty, so the raw pointer is taken before it. Held by unique_ptr,
        // the lessons keep their address when the vector grows, and Partner pointers to them stay
        // valid.
        TLesson *lesson = l.get();
        Lessons.push_back(std::move(l));
        lesson->Load();
        q->Next();
    }
}

bool TLessons::IsCompatible(TLessons &Other, QString &Reason)
{
    Reason.clear();
    if (Lessons.size() != Other.Lessons.size()) {
        Reason = QStringLiteral("Количество занятий различается");
        return false;
    }
    TxpDataModule &dm = dataModule();
    // A temporary table can outlive this call within the database session, so a leftover is
    // dropped first. It gathers the theme pairs of all lessons, which is why it is made here and
    // not in Match.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_themes; create temporary table tmp_themes (cid1 integer, oid1 integer, cid2 integer, "
                                 "oid2 integer); "));
    bool ok = true;
    try {
        for (size_t i = 0; i < Lessons.size() && ok; ++i) {
            QString why;
            if (!Lessons[i]->Match(*Other.Lessons[i], why)) {
                Reason = xp::format(QStringLiteral("Занятие %d, %s"), {int(i + 1), why});
                ok = false;
            }
        }
    } catch (...) {
        // The table must also go when a query throws; the exception then reaches the caller
        // unchanged.
        dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_themes; "));
        throw;
    }
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_themes; "));
    return ok;
}

// --- the button of the stream editor

#include "cxComboBox.h"
#include "cxlogger.h"
#include "messagesGUIunit.h"
#include "xpComplexThematicPlanningStreamEditFormUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"

void TxpComplexThematicPlanningStreamEditForm::UnifyPlansClick()
{
    // The plans are read from the database and the form is reloaded at the end, so unsaved edits
    // would be left out of the comparison and then lost.
    if (Modified) {
        ShowWarning(QStringLiteral("Сохраните КТП"));
        return;
    }
    TxpDataModule &dm = dataModule();
    const int kept = StreamId();
    QVariant meta;
    dm.GetValueFromSQL(meta, xp::format(QStringLiteral("select c.meta_course from complex_thematic_planning_stream_groups g join curriculum_course cc on "
                                                       "cc.id_curriculum_course=g.id_curriculum_course join curriculum_detail cd on ( "
                                                       "cd.id_curr_detail=cc.id_curr_detail or cc.id_curr_details is not null and "
                                                       "cd.id_curr_detail=any(cc.id_curr_details) ) join courses c on c.cid = cd.cid "
                                                       "where g.id_ctps=%d and g.is_main<>0 limit 1"),
                                        {kept}));
    QString kinds, groups;
    dm.GetStringFromSQL(kinds, xp::format(QStringLiteral("select array_to_string(id_event_type,',') from complex_thematic_planning_stream where id_ctps=%d"),
                                          {kept}));
    dm.GetStringFromSQL(groups, xp::format(QStringLiteral("select string_agg(gid::character varying,',') from  complex_thematic_planning_stream_groups "
                                                          "where id_ctps=%d"),
                                           {kept}));
    TLessons own;
    own.LoadFromPlan(kept);
    // Builds two subqueries, hours and row count for event type e.typeid in one plan. Plan goes
    // into the text as is: once the column s.id_ctps, once the kept id.
    auto kindSums = [](const QString &Plan) {
        return QStringLiteral("(select coalesce(sum(i.hours),0) from eventtools e2 left join complex_thematic_planning_stream_items i on "
                              "i.event_tools_id = e2.typeid and i.id_ctps = %1 where e2.typeid = e.typeid), "
                              "(select count(*) from eventtools e2 left join complex_thematic_planning_stream_items i on "
                              "i.event_tools_id = e2.typeid and i.id_ctps = %1 where e2.typeid = e.typeid)")
            .arg(Plan);
    };
    // Offers plans of the same year, term, term list and event types, two null lists counting as
    // equal, whose discipline is the same or shares the meta course. Left out are plans that
    // contain the kept programme, share a group, or have a row with is_main = 0; a merge writes
    // such rows, so a plan that has taken in another is not offered itself. For a different
    // discipline the hours and counts per event type must also agree; for the same one this is
    // left to the lesson comparison.
    const QString candidates = xp::format(
        QStringLiteral("select s.id_ctps, s.title as \"КТП\", cc.title as \"№ РПД\", c.title as \"Дисциплина РПД\" "
                       "from complex_thematic_planning_stream s "
                       "join complex_thematic_planning_stream_groups g on g.id_ctps = s.id_ctps and g.is_main <> 0 "
                       "join curriculum_course cc on cc.id_curriculum_course = g.id_curriculum_course "
                       "join curriculum_detail cd on ( cd.id_curr_detail=cc.id_curr_detail or cc.id_curr_details is not null and "
                       "cd.id_curr_detail=any(cc.id_curr_details) ) "
                       "join courses c on c.cid = cd.cid "
                       "where s.id_ctps <> %0:d and s.id_school_year = %1:d and s.id_term = %2:d and s.id_termslist = %3:d "
                       "and s.id_event_type is not distinct from (select id_event_type from complex_thematic_planning_stream where id_ctps = %0:d) "
                       "and (c.meta_course = %4:d or c.cid = %5:d) "
                       "and not exists (select 1 from complex_thematic_planning_stream_groups x where x.id_ctps = s.id_ctps "
                       "and x.id_curriculum_course = %6:d) "
                       "and not exists (select 1 from complex_thematic_planning_stream_groups x where x.id_ctps = s.id_ctps and x.is_main = 0) "
                       "and not exists (select 1 from complex_thematic_planning_stream_groups x where x.id_ctps = s.id_ctps and x.gid in (%7:s)) "
                       "and (c.cid = %5:d or not exists (select 1 from eventtools e where row(%8:s) is distinct from row(%9:s))) "
                       "group by s.id_ctps, s.title, cc.title, c.title order by 2, 3, 4"),
        {kept, key(MainSchoolYear), key(MainTerm), key(MainEducationTerm), VarToIntDef(meta, 0), key(MainCourse), StreamProgrammeId,
         xp::SafeKeyList(groups), kindSums(QStringLiteral("s.id_ctps")), kindSums(QString::number(kept))});
    QString chosen;
    if (!SelectValues(candidates, QStringLiteral("complex_thematic_planning_stream"), QStringLiteral("id_ctps"), this, QVariant(), chosen,
                      QString(), QStringLiteral("Выберите КТП потока для объединения"), false, false, 0, QString(), QString(), QString(),
                      false, false))
        return;
    // Only the first key counts: "97504,97505" gives 97504. An empty choice gives 0 and ends here,
    // before anything is written.
    const int merged = xp::SafeKeyList(chosen).section(u',', 0, 0).toInt();
    if (merged <= 0)
        return;
    TLessons other;
    other.LoadFromPlan(merged);
    QString reason;
    if (!own.IsCompatible(other, reason)) {
        ShowWarning(QStringLiteral("КТП не совместимы: ") + reason);
        return;
    }
    QStringList statements;
    // A moved group row stays main only if it belongs to the kept programme. The candidates
    // exclude that programme, so a moved row gets 0: 97207 with programme 97182 goes from 1 to 0.
    statements << xp::format(QStringLiteral("update complex_thematic_planning_stream_groups SET id_ctps = %0:d, is_main=case id_curriculum_course "
                                            "when %2:d then 1 else 0 end where id_ctps=%1:d; "),
                             {kept, merged, StreamProgrammeId});
    // The index is valid for both plans, as IsCompatible has refused unequal counts.
    for (size_t i = 0; i < own.Lessons.size(); ++i)
        own.Lessons[i]->AddMergeStatements(*other.Lessons[i], statements);
    statements << xp::format(QStringLiteral("delete from complex_thematic_planning_stream where id_ctps=%d; "), {merged});
    try {
        // If a statement throws, Commit is not reached and the transaction object rolls back as it
        // goes out of scope, which happens before the catch body logs. The exception is then
        // passed on, so neither the success message nor the reload runs.
        TxpTransaction transaction(dm, {QStringLiteral("start transaction;"), QStringLiteral("commit;"), QStringLiteral("rollback;")});
        for (const QString &s : statements)
            dm.ExecuteSQL(s);
        transaction.Commit();
    } catch (const std::exception &e) {
        TLogSystem::GetLogger(QStringLiteral("qova"))->LogException(this, e, QStringLiteral("UnifyPlans"));
        throw;
    }
    ShowInformation(QStringLiteral("КТП объединены"));
    LoadData();
}
