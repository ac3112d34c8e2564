// The status movement form against the real data service: the statuses
// offered, the groups and school year by status class and date, the checks
// before saving, the save with its closing rows and expulsion reason, the
// order picker, and a failed save that stores nothing.
#include "MovementsFixture.h"

#include "ModuleSql.h"

#include "AdvGlowButton.h"
#include "DataSource.h"
#include "MemTable.h"
#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "messagesGUIunit.h"
#include "qdmButtonEdit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpGroupUserTransferEditFormUnit.h"
#include "xpLookupFormUnit.h"

#include <QLabel>
#include <QTest>

using namespace movements_testing;

namespace {

const QString StatusForm = QStringLiteral("TxpGroupUserTransferEditForm");

class StatusMovement : public MovementsTest
{
protected:
    TxpGroupUserTransferEditForm *open(qint32 Mid, qint32 Id = 0, bool EnrolmentFirst = false,
                                       const QDate &MinDate = QDate(2000, 1, 1))
    {
        return MovementsTest::open<TxpGroupUserTransferEditForm>(StatusForm, Mid, Id, EnrolmentFirst, MinDate);
    }
    static void choose(TxpGroupUserTransferEditForm *F, qint32 Status) { ASSERT_TRUE(SelectComboByKey(F->StatusEdit, Status)); }
    static void redate(TxpGroupUserTransferEditForm *F, const QDate &D)
    {
        set(F->Table, "xp_date", D.startOfDay());
        F->DateEditChange();
    }
    // As the picker leaves it.
    static void order(TxpGroupUserTransferEditForm *F)
    {
        F->PrikazEdit->setText(QStringLiteral("П-1 от 05.11.25"));
        set(F->Table, "prikaz", QStringLiteral("П-1 от 05.11.25"));
        set(F->Table, "order_id", 9601);
    }
    bool save(TxpGroupUserTransferEditForm *F)
    {
        QTest::mouseClick(F->SaveButton, Qt::LeftButton);
        return F->LastSaveOK;
    }
};

TEST_F(StatusMovement, TheStatusesOfferedFollowTheLatestRow)
{
    struct Case
    {
        qint32 mid;
        const char *offered;
    };
    // 9503's latest row is status 12; 9506's is a subgroup row (status 0)
    // on the same date as a transfer, with the higher key.
    const Case cases[] = {{9501, "14,11,9,3,7,13"}, {9503, "14,1,12,4,5,6,8,2"}, {9506, "14,11,9,3,7,13"},
                          {9502, "14,1,12,4,5,6,8,2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mid);
        TxpGroupUserTransferEditForm *f = open(c.mid);
        ASSERT_TRUE(f);
        EXPECT_EQ(keys(f->StatusEdit).join(u','), QString::fromLatin1(c.offered));
        EXPECT_EQ(f->StatusEdit->currentIndex(), -1);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Новая запись"));
    }
    // The seed's order: type_id, then name.
    TxpGroupUserTransferEditForm *f = open(9501);
    EXPECT_EQ(items(f->StatusEdit).mid(0, 3), (QStringList{QStringLiteral("Архивная запись"),
                                                          QStringLiteral("Зачислен в учебное заведение"),
                                                          QStringLiteral("Восстановлен в группе")}));
    // An existing row lists every status, its own chosen.
    TxpGroupUserTransferEditForm *e = open(9502, 9802);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->StatusEdit->count(), 15);
    EXPECT_EQ(e->StatusEdit->currentText(), QStringLiteral("Зачислен на первый курс"));
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Изменение"));
    EXPECT_EQ(e->StatusType, QStringLiteral("Зачисление"));
    EXPECT_EQ(e->StatusTypeId, 3);
    EXPECT_FALSE(e->StatusEdit->isEnabled());
    EXPECT_TRUE(e->PrikazEdit->isEnabled());
    EXPECT_EQ(e->property("StatusType").toString(), QStringLiteral("Зачисление"));
}

TEST_F(StatusMovement, GroupsAndSchoolYearByStatusClass)
{
    struct Case
    {
        qint32 mid, status;
        // The class given to the status for the case; 99 keeps the seed's.
        qint32 typeId;
        bool fromShown, toShown, toEnabled, yearShown;
        const char *year, *from, *fromChosen, *to, *toChosen;
    };
    const char *const all = "101 (5 курс)|113 (1 курс)|211 (2 курс)|212 (2 курс)";
    const char *const notGraduated = "113 (1 курс)|211 (2 курс)|212 (2 курс)";
    const Case cases[] = {
        // Next course: only the group left, named for the next year.
        {9502, 1, 99, true, true, false, true, "2025/2026", all, "211 (2 курс)", "Перевод невозможен (3 курс)",
         "Перевод невозможен (3 курс)"},
        {9503, 12, 99, true, true, false, true, "2025/2026", all, "212 (2 курс)", "312 (3 курс)", "312 (3 курс)"},
        // Leaving: the group left only.
        {9502, 5, 99, true, false, false, true, "2025/2026", all, "211 (2 курс)", notGraduated, ""},
        // Into a group: every group not graduated.
        {9501, 3, 99, false, true, true, true, "2025/2026", all, "", notGraduated, ""},
        // Another group of the same course.
        {9502, 2, 99, true, true, true, true, "2025/2026", all, "211 (2 курс)", "212 (2 курс)", ""},
        // Admission and archive: no groups, no school year.
        {9501, 11, 99, false, false, false, false, "", "", "", "", ""},
        {9501, 14, 99, false, false, false, false, "", "", "", "", ""},
        // Within a group, and the classes the form does not know.
        {9501, 13, 0, false, false, false, true, "2025/2026", all, "", notGraduated, ""},
        {9501, 13, 5, false, false, false, true, "неизвестен", "101 (5 курс)|113 (1 курс)|211 (2 курс)|212 (2 курс)", "",
         "113 (1 курс)|211 (2 курс)|212 (2 курс)", ""},
        {9501, 13, -3, false, false, false, true, "неизвестен", "101 (5 курс)|113 (1 курс)|211 (2 курс)|212 (2 курс)",
         "", "113 (1 курс)|211 (2 курс)|212 (2 курс)", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.mid).arg(c.status).arg(c.typeId).toStdString());
        if (c.typeId != 99)
            q(QStringLiteral("update xp_status set type_id = %1 where xp_key = %2").arg(c.typeId).arg(c.status));
        TxpGroupUserTransferEditForm *f = open(c.mid);
        ASSERT_TRUE(f);
        choose(f, c.status);
        if (c.typeId != 99)
            q(QStringLiteral("update xp_status set type_id = 3 where xp_key = %1").arg(c.status));
        EXPECT_EQ(visible(f->GroupFromEdit), c.fromShown);
        EXPECT_FALSE(f->GroupFromEdit->isEnabled());
        EXPECT_EQ(visible(f->GroupToEdit), c.toShown);
        EXPECT_EQ(f->GroupToEdit->isEnabled(), c.toEnabled);
        EXPECT_FALSE(visible(f->GroupFromTextEdit));
        EXPECT_FALSE(visible(f->GroupToTextEdit));
        EXPECT_EQ(visible(f->cbSchoolYear), c.yearShown);
        EXPECT_EQ(f->cbSchoolYear->currentText(), QString::fromUtf8(c.year));
        EXPECT_EQ(items(f->GroupFromEdit).join(u'|'), QString::fromUtf8(c.from));
        EXPECT_EQ(f->GroupFromEdit->currentText(), QString::fromUtf8(c.fromChosen));
        EXPECT_EQ(items(f->GroupToEdit).join(u'|'), QString::fromUtf8(c.to));
        EXPECT_EQ(f->GroupToEdit->currentText(), QString::fromUtf8(c.toChosen));
        EXPECT_TRUE(f->PrikazEdit->isEnabled());
        EXPECT_TRUE(f->Button1->isEnabled());
    }
}

TEST_F(StatusMovement, TheSchoolYearByClassDateAndTermLimits)
{
    struct Case
    {
        qint32 mid, status;
        const char *date;
        // Then the date's own recompute, for the learner's group on it.
        bool redated;
        const char *year;
        // The class given to the status for the case; 99 keeps the seed's.
        qint32 typeId = 99;
    };
    const Case cases[] = {
        // Within a group: the calendar year only, not the study period.
        {9501, 13, "2026-07-10", false, "неизвестен", 0},
        {9501, 13, "2026-06-10", false, "2025/2026", 0},
        // Between two years: no calendar year, the last begun, the first to end.
        {9501, 3, "2025-07-15", false, "2025/2026"},
        {9502, 5, "2025-07-15", false, "2024/2025"},
        {9502, 2, "2025-07-15", false, "неизвестен"},
        // The last term of 902 runs past its calendar end.
        {9502, 2, "2026-07-10", false, "2025/2026"},
        // 9701's first term of 902 begins on 15.09 by its term limit: for
        // the group the study year 902 has not begun on 05.09.
        {9502, 6, "2025-09-05", false, "2025/2026"},
        {9502, 6, "2025-09-05", true, "2024/2025"},
        // A transfer of the same school year exists: by its school year
        // (9507), by its date moved by two months (9503, no school year).
        {9507, 6, "2025-11-10", false, "неизвестен"},
        {9503, 1, "2025-07-15", false, "неизвестен"},
        {9503, 1, "2025-11-10", false, "2025/2026"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.mid).arg(c.status).arg(QString::fromLatin1(c.date)).toStdString());
        clockDate() = QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate);
        if (c.typeId != 99)
            q(QStringLiteral("update xp_status set type_id = %1 where xp_key = %2").arg(c.typeId).arg(c.status));
        TxpGroupUserTransferEditForm *f = open(c.mid);
        ASSERT_TRUE(f);
        choose(f, c.status);
        if (c.typeId != 99)
            q(QStringLiteral("update xp_status set type_id = 3 where xp_key = %1").arg(c.status));
        if (c.redated)
            redate(f, clockDate());
        EXPECT_EQ(f->cbSchoolYear->currentText(), QString::fromUtf8(c.year));
        EXPECT_EQ(f->cbSchoolYear->count(), 1);
    }
}

TEST_F(StatusMovement, ANextCourseWithoutTheGroupsNextYearLosesItsYearWhenRecomputed)
{
    // First choice: the list of the group entered is still empty, the year stays.
    TxpGroupUserTransferEditForm *f = open(9502);
    ASSERT_TRUE(f);
    choose(f, 1);
    EXPECT_EQ(f->cbSchoolYear->currentText(), QStringLiteral("2025/2026"));
    EXPECT_EQ(f->GroupToEdit->currentText(), QStringLiteral("Перевод невозможен (3 курс)"));
    // Chosen again with the group entered selected: the year is dropped.
    choose(f, 12);
    EXPECT_EQ(f->cbSchoolYear->currentText(), QStringLiteral("неизвестен"));
    EXPECT_EQ(f->GroupToEdit->currentText(), QStringLiteral("211 (2 курс)"));
    order(f);
    boxes->press(QStringLiteral("Ок"));
    EXPECT_FALSE(save(f));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Не выбран учебный год.")});
    // The date's recompute takes the learner's group on it: dropped at once.
    TxpGroupUserTransferEditForm *g = open(9502);
    choose(g, 1);
    redate(g, QDate(2025, 11, 10));
    EXPECT_EQ(g->CurrentGroup, 9701);
    EXPECT_EQ(g->cbSchoolYear->currentText(), QStringLiteral("неизвестен"));
    // A group with its next year keeps it.
    TxpGroupUserTransferEditForm *h = open(9503);
    choose(h, 1);
    choose(h, 12);
    EXPECT_EQ(h->cbSchoolYear->currentText(), QStringLiteral("2025/2026"));
}

TEST_F(StatusMovement, ANewRowFindsTheCurrentMainGroupAlsoWithoutAnOwner)
{
    // The data exchange stores a main group with a NULL owner.
    for (const char *owner : {"0", "null"}) {
        SCOPED_TRACE(owner);
        ASSERT_EQ(db().errorOf(QStringLiteral("update groupname set owner_gid = %1 where gid = 9701").arg(QLatin1String(owner))),
                  QString());
        TxpGroupUserTransferEditForm *f = open(9502);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->CurrentGroup, 9701);
    }
}

TEST_F(StatusMovement, LabelsAndReasonFollowTheStatus)
{
    struct Case
    {
        qint32 mid, status;
        bool from, to, reason, order;
        const char *reasonCaption;
    };
    const Case cases[] = {
        {9502, 2, true, true, false, true, ""},       {9502, 5, true, false, true, true, "Причина"},
        {9502, 6, true, false, true, true, "Причина отчисления"}, {9502, 8, true, false, true, true, "Причина"},
        {9502, 4, true, false, false, true, ""},     {9502, 1, true, true, false, true, ""},
        {9501, 11, false, false, false, true, ""},   {9501, 7, false, false, false, true, ""},
        {9501, 14, false, false, false, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.mid).arg(c.status).toStdString());
        TxpGroupUserTransferEditForm *f = open(c.mid);
        ASSERT_TRUE(f);
        choose(f, c.status);
        EXPECT_EQ(visible(f->Label3), c.from);
        EXPECT_EQ(visible(f->Label4), c.to);
        EXPECT_EQ(visible(f->Label5), c.reason);
        EXPECT_EQ(visible(f->StatusDismiss), c.reason);
        if (c.reason) {
            EXPECT_EQ(f->Label5->text(), QString::fromUtf8(c.reasonCaption));
        }
        EXPECT_EQ(visible(f->PrikazEdit), c.order);
        EXPECT_EQ(visible(f->Button1), c.order);
        EXPECT_EQ(visible(f->Label1), c.order);
    }
}

TEST_F(StatusMovement, EachCheckRefusesWithItsMessageInOrder)
{
    struct Case
    {
        const char *why;
        qint32 mid, status;
        bool enrolmentFirst, minDate, chooseGroup, withOrder;
        const char *date; // "" today, "-" none
        const char *message; // "" accepted
        const char *title;
    };
    const Case cases[] = {
        {"no status", 9501, 0, false, true, false, true, "", "Укажите статус.", "Внимание"},
        {"no date", 9501, 11, false, true, false, true, "-", "Укажите дату.", "Внимание"},
        {"no earliest date from the caller", 9501, 11, false, false, false, true, "", "Дата должна быть не ранее 01.01.3000",
         "Внимание"},
        {"a later status", 9502, 2, false, true, true, true, "2024-08-25",
         "Создание запрещено! Существуют статусы с более поздней датой!", "Внимание"},
        // Not later: the date passes, the next check speaks.
        {"a status on the same day", 9502, 2, false, true, false, true, "2024-09-01", "Укажите группу Куда.", "Внимание"},
        {"no group entered", 9501, 3, false, true, false, true, "", "Укажите группу Куда.", "Внимание"},
        {"no school year", 9501, 3, false, true, true, true, "2027-08-01", "Не выбран учебный год.", "Внимание"},
        {"after a graduation", 9504, 11, false, true, false, true, "",
         "Существуют запись со статусом \"Выпуск\". Новые записи нельзя создавать.", "Внимание"},
        {"after an expulsion", 9505, 3, false, true, true, true, "",
         "Последний статус \"Отчисление\". Вы можете добавить только статус с типом \"Зачислен\"", "Внимание"},
        {"admission after an expulsion", 9505, 11, false, true, false, true, "", "", ""},
        {"a second admission", 9506, 11, false, true, false, true, "",
         "Вы не можете добавлять статус с типом \"Поступление\", если есть уже статусы и последний статус не \"Отчисление\"",
         "Внимание"},
        {"the personal file's first movement", 9501, 3, true, true, true, true, "",
         "Первоначально Вы можете добавлять только статус с типом \"Поступление\"", "Внимание"},
        {"the staff file's first movement", 9501, 3, false, true, true, true, "", "", ""},
        {"the personal file's admission", 9501, 11, true, true, false, true, "", "", ""},
        {"no order", 9501, 11, false, true, false, false, "", "Выберите приказ", "Информация"},
        {"an archive record needs no order", 9501, 14, false, true, false, false, "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        if (QByteArray(c.date).size() > 1)
            clockDate() = QDate::fromString(QString::fromLatin1(c.date), Qt::ISODate);
        else
            clockDate() = QDate(2025, 11, 10);
        TxpGroupUserTransferEditForm *f = open(c.mid, 0, c.enrolmentFirst, c.minDate ? QDate(2000, 1, 1) : QDate());
        ASSERT_TRUE(f);
        if (c.status)
            choose(f, c.status);
        if (c.chooseGroup)
            f->GroupToEdit->setCurrentIndex(f->GroupToEdit->findText(QStringLiteral("212 (2 курс)")));
        if (c.withOrder)
            order(f);
        if (QByteArray(c.date) == "-")
            set(f->Table, "xp_date", QVariant());
        const bool refused = *c.message != 0;
        if (refused)
            boxes->press(QStringLiteral("Ок"));
        EXPECT_EQ(f->ValidateData(), !refused);
        if (refused) {
            ASSERT_EQ(boxes->seen().size(), 1);
            EXPECT_EQ(boxes->seen().first().text, QString::fromUtf8(c.message));
            EXPECT_EQ(boxes->seen().first().title, QString::fromUtf8(c.title));
        } else {
            EXPECT_TRUE(boxes->seen().isEmpty());
        }
        if (QByteArray(c.why) == "no order") {
            EXPECT_TRUE(f->focusWidget() == f->PrikazEdit || f->focusWidget() == f->PrikazEdit->InnerEdit());
        }
    }
    // An existing record always passes.
    TxpGroupUserTransferEditForm *e = open(9504, 9822, true, QDate());
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->ValidateData());
}

TEST_F(StatusMovement, LeavingAGroupClosesItsSubgroupsInTheSameSave)
{
    ASSERT_EQ(q(QStringLiteral("select string_agg(gid || ':' || cid, ',' order by cid, gid) from groupuser where mid = 9502")),
              QStringLiteral("9701:-1,9711:8801,9713:8802"));
    TxpGroupUserTransferEditForm *f = open(9502);
    ASSERT_TRUE(f);
    choose(f, 2);
    f->GroupToEdit->setCurrentIndex(f->GroupToEdit->findText(QStringLiteral("212 (2 курс)")));
    order(f);
    ASSERT_TRUE(save(f));
    EXPECT_TRUE(f->Accepted);
    EXPECT_EQ(q(QStringLiteral("select string_agg(concat_ws('|', cid, xp_status, group_from, group_to, xp_date, who, "
                               "transfer_year, coalesce(group_from_text, '-'), coalesce(group_to_text, '-'), "
                               "coalesce(prikaz, '-'), order_id, \"when\" is not null), ';' order by cid, xp_key) "
                               "from groupuser_transfer where mid = 9502 and xp_key < 9000")),
              QStringLiteral("-1|2|9701|9702|2025-11-10|9509|902|211 (2 курс)|212 (2 курс)|П-1 от 05.11.25|9601|t;"
                             "8801|0|9711|0|2025-11-10|9509|0||||0|t;"
                             "8802|0|9713|0|2025-11-10|9509|0||||0|t"));
    EXPECT_EQ(q(QStringLiteral("select \"when\" from groupuser_transfer where mid = 9502 and cid = -1 and xp_status = 2")),
              QStringLiteral("2025-11-10 10:30:00"));
    // The memberships follow: the new group, no subgroup of the old one.
    EXPECT_EQ(q(QStringLiteral("select string_agg(gid || ':' || cid, ',' order by cid, gid) from groupuser where mid = 9502")),
              QStringLiteral("9702:-1"));
    EXPECT_EQ(q(QStringLiteral("select count(*) from pg_tables where tablename = 'temp_groupuser_transfer'")), QStringLiteral("0"));
    EXPECT_EQ(f->ID.toInt(), q(QStringLiteral("select xp_key from groupuser_transfer where mid = 9502 and xp_status = 2")).toInt());
}

TEST_F(StatusMovement, AnExpulsionKeepsItsReasonWhichTheRowShowsAgain)
{
    TxpGroupUserTransferEditForm *f = open(9502);
    ASSERT_TRUE(f);
    choose(f, 5);
    f->StatusDismiss->setEditText(QStringLiteral("Неуспеваемость"));
    order(f);
    ASSERT_TRUE(save(f));
    EXPECT_EQ(f->StatusType, QStringLiteral("Отчисление"));
    EXPECT_EQ(q(QStringLiteral("select string_agg(concat_ws('|', mid, name, gid), ';') from dismissed_people")),
              QStringLiteral("9502|Неуспеваемость|9701"));
    EXPECT_EQ(q(QStringLiteral("select count(*) from groupuser_transfer where mid = 9502 and xp_status = 0 and xp_key < 9000")),
              QStringLiteral("2"));
    EXPECT_EQ(q(QStringLiteral("select count(*) from groupuser where mid = 9502")), QStringLiteral("0"));
    const qint32 id = f->ID.toInt();
    EXPECT_EQ(q(QStringLiteral("select transfer_year from groupuser_transfer where xp_key = %1").arg(id)), QStringLiteral("902"));
    TxpGroupUserTransferEditForm *e = open(9502, id);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->StatusEdit->currentText(), QStringLiteral("Отчислен за неуспеваемость"));
    EXPECT_TRUE(visible(e->StatusDismiss));
    EXPECT_FALSE(e->StatusDismiss->isEnabled());
    EXPECT_EQ(e->StatusDismiss->currentText(), QStringLiteral("Неуспеваемость"));
    EXPECT_EQ(e->Label5->text(), QStringLiteral("Причина"));
    EXPECT_EQ(e->PrikazEdit->Text(), QStringLiteral("П-1 от 05.11.25"));
    EXPECT_TRUE(visible(e->cbSchoolYear));
    EXPECT_EQ(items(e->cbSchoolYear), QStringList{QStringLiteral("2025/2026")});
    EXPECT_FALSE(e->cbSchoolYear->isEnabled());
    for (QWidget *w : {static_cast<QWidget *>(e->GroupFromEdit), static_cast<QWidget *>(e->GroupToEdit),
                       static_cast<QWidget *>(e->GroupFromTextEdit), static_cast<QWidget *>(e->GroupToTextEdit)}) {
        EXPECT_FALSE(visible(w));
        EXPECT_FALSE(w->isEnabled());
    }
}

TEST_F(StatusMovement, SavingAnExistingRowRewritesItsStampsAndRunsNoBatch)
{
    q(QStringLiteral("update groupuser_transfer set who = 1, cid = null, xp_status = 7, transfer_year = 901 where xp_key = 9831"));
    const QString before = q(QStringLiteral("select count(*) from groupuser_transfer"));
    TxpGroupUserTransferEditForm *e = open(9505, 9831);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->DateEdit->isHidden() == false && !e->DateEdit->isEnabled());
    order(e);
    ASSERT_TRUE(save(e));
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', cid, xp_status, who, transfer_year, \"when\", prikaz, order_id, group_to) "
                               "from groupuser_transfer where xp_key = 9831")),
              QStringLiteral("-1|7|9509|901|2025-11-10 10:30:00|П-1 от 05.11.25|9601|9701"));
    EXPECT_EQ(q(QStringLiteral("select count(*) from groupuser_transfer")), before);
    EXPECT_EQ(q(QStringLiteral("select count(*) from dismissed_people")), QStringLiteral("0"));
}

TEST_F(StatusMovement, AFailureAfterThePostStoresNothingAndKeepsTheForm)
{
    TxpGroupUserTransferEditForm *f = open(9502);
    ASSERT_TRUE(f);
    choose(f, 5);
    f->StatusDismiss->setEditText(QStringLiteral("Другое"));
    order(f);
    ASSERT_TRUE(db().errorOf(QStringLiteral("alter table dismissed_people rename to dismissed_people_gone")).isEmpty());
    f->SaveButton->click();
    ASSERT_TRUE(db().errorOf(QStringLiteral("alter table dismissed_people_gone rename to dismissed_people")).isEmpty());
    EXPECT_FALSE(f->Accepted);
    EXPECT_FALSE(f->LastSaveOK);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->IsNewRecord());
    bool reported = false;
    for (const auto &call : m_dialogs.calls())
        reported = reported || call.texts.join(u' ').contains(QStringLiteral("dismissed_people"));
    for (const auto &b : boxes->seen())
        reported = reported || b.text.contains(QStringLiteral("dismissed_people"));
    EXPECT_TRUE(reported);
    EXPECT_EQ(q(QStringLiteral("select count(*) from groupuser_transfer where mid = 9502 and xp_key < 9000")), QStringLiteral("0"));
    EXPECT_EQ(q(QStringLiteral("select string_agg(gid || ':' || cid, ',' order by cid, gid) from groupuser where mid = 9502")),
              QStringLiteral("9701:-1,9711:8801,9713:8802"));
    // The input stays: the next save stores the movement once.
    EXPECT_EQ(f->StatusEdit->currentText(), QStringLiteral("Отчислен за неуспеваемость"));
    EXPECT_EQ(xp::fieldText(*f->Table, "prikaz"), QStringLiteral("П-1 от 05.11.25"));
    ASSERT_TRUE(save(f));
    EXPECT_EQ(q(QStringLiteral("select count(*) from groupuser_transfer where mid = 9502 and cid = -1 and xp_status = 5")),
              QStringLiteral("1"));
    EXPECT_EQ(q(QStringLiteral("select string_agg(name, ',') from dismissed_people")), QStringLiteral("Другое"));
}

// What the order picker offered and its caption; the choice of Choose.
struct Picked
{
    QStringList offered;
    QString caption;
    bool editButtons = false;
};
Picked pick(const std::function<void()> &Press, qint32 Choose)
{
    Picked p;
    xp::testing::ModalDriver driver;
    driver.passBusyWindows();
    driver.then([&](QWidget *w) {
        auto *picker = qobject_cast<TxpLookupForm *>(w);
        ASSERT_TRUE(picker);
        p.caption = picker->windowTitle();
        xp::MemTable *t = picker->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r)
            p.offered << t->text(r, 1);
        p.editButtons = picker->AddButton->isVisible() && picker->EditButton->isVisible();
        if (Choose == 0) {
            picker->close();
            return;
        }
        picker->DataSource()->LocateID(Choose);
        QTest::mouseClick(picker->SelectButton, Qt::LeftButton);
    });
    Press();
    return p;
}

TEST_F(StatusMovement, TheOrderPickerOffersTheStatusesSubTypeByAge)
{
    TxpGroupUserTransferEditForm *f = open(9502);
    ASSERT_TRUE(f);
    // Without a status: nothing opens.
    boxes->press(QStringLiteral("Ок"));
    QTest::mouseClick(f->PrikazEdit->Button(), Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Не выбран \"Статус\".")});
    EXPECT_EQ(boxes->seen().first().title, QStringLiteral("Информация"));
    boxes.reset();
    choose(f, 2);
    const Picked recent = pick([f] { QTest::mouseClick(f->PrikazEdit->Button(), Qt::LeftButton); }, 0);
    EXPECT_EQ(recent.offered, (QStringList{QStringLiteral("П-1"), QStringLiteral("П-0"), QStringLiteral("П-2")}));
    EXPECT_EQ(recent.caption, QStringLiteral("Выбор приказа о переводе в другую группу"));
    EXPECT_TRUE(recent.editButtons);
    EXPECT_EQ(f->OrderSubType, q(QStringLiteral("select order_sub_type from order_sub_type where order_type_id = 3 and "
                                                 "name = 'о переводе в другую группу'")).toInt());
    EXPECT_GT(f->OrderSubType, 0);
    EXPECT_TRUE(xp::fieldText(*f->Table, "prikaz").isEmpty());
    const Picked every = pick([f] { QTest::mouseClick(f->Button1, Qt::LeftButton); }, 9602);
    EXPECT_EQ(every.offered, (QStringList{QStringLiteral("П-4"), QStringLiteral("П-1"), QStringLiteral("П-0"),
                                          QStringLiteral("П-2"), QStringLiteral("П-3")}));
    EXPECT_EQ(f->PrikazEdit->Text(), QStringLiteral("П-2 от 11.10.25"));
    EXPECT_EQ(xp::fieldText(*f->Table, "prikaz"), QStringLiteral("П-2 от 11.10.25"));
    EXPECT_EQ(xp::fieldInt(*f->Table, "order_id"), 9602);
    // Admission orders for an admission.
    TxpGroupUserTransferEditForm *g = open(9501);
    choose(g, 11);
    boxes.reset();
    const Picked admission = pick([g] { QTest::mouseClick(g->PrikazEdit->Button(), Qt::LeftButton); }, 0);
    EXPECT_EQ(admission.offered, QStringList{QStringLiteral("Пр-9")});
    EXPECT_EQ(g->OrderSubType,
              q(QStringLiteral("select order_sub_type from order_sub_type where order_type_id = 3 and name = 'о приеме'")).toInt());
    EXPECT_GT(g->OrderSubType, 0);
}

TEST_F(StatusMovement, TheRegistryHandsTheCallersValuesAndReadsTheResultsBack)
{
    xp::TFormRequest request;
    request.Name = StatusForm;
    request.KeyValue = 9822;
    request.PersonId = 9504;
    request.MinDate = double(QDate(1899, 12, 30).daysTo(QDate(2004, 7, 1)));
    request.EnrolmentFirst = true;
    request.ForeignCitizen = 1;
    request.StatusTypes = QStringLiteral("1,2,3");
    request.FromPersonalFile = true;
    std::unique_ptr<QWidget> w(m_modules.CreateForm(request));
    auto *f = qobject_cast<TxpGroupUserTransferEditForm *>(w.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ID.toInt(), 9822);
    EXPECT_EQ(f->Mid, 9504);
    EXPECT_EQ(f->MinDate, QDate(2004, 7, 1));
    EXPECT_TRUE(f->EnrolmentFirst);
    // No record form of the table: the personal files make it by name.
    EXPECT_FALSE(CreateEditForm(QStringLiteral("groupuser_transfer"), QStringLiteral("xp_key"), nullptr, QString(), 0));
    request.MinDate = 0;
    request.EnrolmentFirst = false;
    std::unique_ptr<QWidget> v(m_modules.CreateForm(request));
    auto *g = qobject_cast<TxpGroupUserTransferEditForm *>(v.get());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->MinDate, QDate(3000, 1, 1));
    EXPECT_FALSE(g->EnrolmentFirst);
    EXPECT_TRUE(xp::SetFormRequestValue(request, QStringLiteral("EnrolmentFirst"), true));
    EXPECT_TRUE(request.EnrolmentFirst);
    // An opener may set the values by name after making the form.
    EXPECT_TRUE(g->setProperty("EarliestDate", QDate(2003, 5, 6)));
    EXPECT_EQ(g->MinDate, QDate(2003, 5, 6));
    g->setProperty("EarliestDate", QVariant());
    EXPECT_EQ(g->MinDate, QDate(2003, 5, 6));
    EXPECT_TRUE(g->setProperty("PersonId", 9501));
    EXPECT_EQ(g->Mid, 9501);
    EXPECT_TRUE(g->setProperty("EnrolmentFirst", true));
    EXPECT_TRUE(g->EnrolmentFirst);
    EXPECT_TRUE(g->setProperty("MinDate", QDate(2001, 1, 2)));
    EXPECT_EQ(g->property("MinDate").toDate(), QDate(2001, 1, 2));
}

TEST_F(StatusMovement, ALearnersRoadThroughTheForms)
{
    struct Step
    {
        const char *date;
        qint32 status;
        const char *group; // the group entered, "" none
        const char *refusal;
        const char *offeredAfter;
        const char *membershipAfter;
    };
    // The learner file's first movement is an admission; an enrolment puts
    // the learner into a group; after an expulsion only an admission passes.
    const Step steps[] = {
        {"2025-08-20", 7, "211 (2 курс)", "Первоначально Вы можете добавлять только статус с типом \"Поступление\"", "", ""},
        {"2025-08-20", 11, "", "", "14,11,9,3,7,13", ""},
        {"2025-09-01", 7, "211 (2 курс)", "", "14,1,12,4,5,6,8,2", "9701"},
        {"2025-11-10", 6, "", "", "14,11,9,3,7,13", ""},
        {"2025-11-12", 9, "212 (2 курс)",
         "Последний статус \"Отчисление\". Вы можете добавить только статус с типом \"Зачислен\"", "", ""},
        {"2025-11-12", 11, "", "", "14,11,9,3,7,13", ""},
        {"2025-11-13", 9, "212 (2 курс)", "", "14,1,12,4,5,6,8,2", "9702"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromLatin1(s.date)).arg(s.status).toStdString());
        clockDate() = QDate::fromString(QString::fromLatin1(s.date), Qt::ISODate);
        TxpGroupUserTransferEditForm *f = open(9501, 0, true, QDate(2000, 1, 1));
        ASSERT_TRUE(f);
        choose(f, s.status);
        if (*s.group)
            f->GroupToEdit->setCurrentIndex(f->GroupToEdit->findText(QString::fromUtf8(s.group)));
        f->StatusDismiss->setEditText(QStringLiteral("Нежелание учиться"));
        order(f);
        if (*s.refusal) {
            boxes->press(QStringLiteral("Ок"));
            EXPECT_FALSE(save(f));
            EXPECT_EQ(shown(), QStringList{QString::fromUtf8(s.refusal)});
            continue;
        }
        ASSERT_TRUE(save(f));
        EXPECT_EQ(q(QStringLiteral("select coalesce(string_agg(gid::text, ',' order by gid), '') from groupuser "
                                   "where mid = 9501 and cid = -1")),
                  QString::fromLatin1(s.membershipAfter));
        TxpGroupUserTransferEditForm *next = open(9501, 0, true, QDate(2000, 1, 1));
        EXPECT_EQ(keys(next->StatusEdit).join(u','), QString::fromLatin1(s.offeredAfter));
    }
    EXPECT_EQ(q(QStringLiteral("select string_agg(concat_ws(':', mid, name, gid), ',') from dismissed_people")),
              QStringLiteral("9501:Нежелание учиться:9701"));
}

TEST_F(StatusMovement, AReadOnlyFormSavesNothingAndSaysSo)
{
    xp::TFormRequest request;
    request.Name = StatusForm;
    request.KeyValue = 9802;
    request.PersonId = 9502;
    std::unique_ptr<QWidget> w(m_modules.CreateForm(request));
    auto *f = qobject_cast<TxpGroupUserTransferEditForm *>(w.get());
    ASSERT_TRUE(f);
    f->ParamText = QStringLiteral("readonly");
    boxes = std::make_unique<xp::testing::ModalDriver>();
    ASSERT_TRUE(f->ShowIfUnlocked());
    EXPECT_TRUE(f->ReadOnly);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Изменение невозможно! Для изменения удалите и заново создайте статус."));
    EXPECT_FALSE(f->SaveButton->isEnabled());
    const QString before = q(QStringLiteral("select concat_ws('|', who, \"when\", prikaz) from groupuser_transfer where xp_key = 9802"));
    f->Accepted = true;
    f->SaveData();
    EXPECT_EQ(q(QStringLiteral("select concat_ws('|', who, \"when\", prikaz) from groupuser_transfer where xp_key = 9802")), before);
    f->CloseWithoutQuestion = true;
    f->close();
}

} // namespace
