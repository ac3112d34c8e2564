#pragma once

// The stream journal against the real data service on the fixture of
// db/tests/data/stream_journal_fixture.sql: a lecture stream of teacher 8361
// on Monday 03.03.2025 for the groups 8341, 8342 and 8343 in the second and
// third pair. The suites that load it share the lessons' server locks, so
// they take turns (RESOURCE_LOCK stream_journal_range_locks).
#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "FakeAccess.h"
#include "StreamJournalFormUnit.h"
#include "cxComboBox.h"
#include "cxTreeList.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpRoleAccessUnit.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace stream_journal_test {

// Keys of the fixture.
constexpr qint32 kYear = 8301;
constexpr qint32 kWeek = 8381;
constexpr qint32 kTerm = 8311;
constexpr qint32 kPair1 = 8391;
constexpr qint32 kPair2 = 8392;
constexpr qint32 kPair3 = 8393;
constexpr qint32 kPair4 = 8394;
constexpr qint32 kTeacher = 8361;
constexpr qint32 kOtherTeacher = 8362;
constexpr qint32 kGroup1 = 8341;
constexpr qint32 kGroup2 = 8342;
constexpr qint32 kGroup3 = 8343;
constexpr qint32 kLearnerA = 8351;
constexpr qint32 kLearnerB = 8352;
constexpr qint32 kLeftLearner = 8353;
constexpr qint32 kLearnerC = 8354;
constexpr qint32 kLearnerD = 8355;
constexpr qint32 kLearnerE = 8356;
inline QDate lessonDate()
{
    return QDate(2025, 3, 3);
}
inline QDateTime fixtureNow()
{
    return QDateTime(lessonDate(), QTime(10, 50));
}

class StreamJournalFixture : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        // One fixture per suite database (each suite has its own clone).
        if (db().scalar(QStringLiteral("select count(*) from school_year where xp_key = 8301")) == u"0") {
            QFile f(QStringLiteral(QOVA_STREAM_JOURNAL_FIXTURE));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            db().scalar(QString::fromUtf8(f.readAll()));
        }
        xp::setClock(&fixtureNow);
        m_mid = xpApp().GetUserInfo()->Mid;
        xpApp().GetUserInfo()->Mid = kTeacher;
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий потоков"), QStringLiteral("Полный"));
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий потоков. Администратор"),
                               QStringLiteral("Полный"));
        SetAccessService(&m_access);
    }
    void TearDown() override
    {
        for (QPointer<TStreamJournalForm> &f : m_forms)
            delete f.data();
        m_forms.clear();
        SetAccessService(nullptr);
        xpApp().GetUserInfo()->Mid = m_mid;
        xp::setClock(nullptr);
        ModuleTest::TearDown();
    }

    // Rights as the next form reads them at creation.
    void setAccess(const QString &Section, const QString &Admin)
    {
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий потоков"), Section);
        m_access.Levels.insert(QStringLiteral("Журнал учета учебных занятий потоков. Администратор"), Admin);
    }
    void setOption(const QString &Name, const QString &Value)
    {
        db().scalar(QStringLiteral("insert into options (name, value) values ('%1', convert_to('%2', 'UTF8')) "
                                   "on conflict (name) do update set value = excluded.value")
                        .arg(Name, Value));
    }
    void dropOption(const QString &Name)
    {
        db().scalar(QStringLiteral("delete from options where name = '%1'").arg(Name));
    }

    // A journal shown (on the fixture's date); the fixture frees it.
    TStreamJournalForm *openJournal()
    {
        auto *f = new TStreamJournalForm(nullptr);
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        m_forms.append(f);
        f->show();
        QApplication::processEvents();
        return f;
    }
    // Date, period and teacher chosen as the user does, then "Обновить".
    static void load(TStreamJournalForm *f, qint32 Pair = kPair3, qint32 Teacher = kTeacher,
                     const QDate &Date = lessonDate())
    {
        if (GetSelectedKey(f->cbYear, 0) != kYear) {
            EXPECT_TRUE(SelectComboByKey(f->cbYear, kYear));
        }
        if (f->edtDate->Date() != Date)
            f->edtDate->setDate(Date);
        EXPECT_TRUE(SelectComboByKey(f->cbPair, Pair)) << Pair;
        if (Teacher) {
            EXPECT_TRUE(SelectComboByKey(f->cbTeacher, Teacher)) << Teacher;
        }
        f->RefreshButton->click();
    }
    TStreamJournalForm *loadedJournal(qint32 Pair = kPair3, qint32 Teacher = kTeacher)
    {
        TStreamJournalForm *f = openJournal();
        load(f, Pair, Teacher);
        return f;
    }

    // The lesson column of a group; nullptr when there is none.
    static TcxTreeListColumn *groupColumn(TStreamJournalForm *f, qint32 Gid)
    {
        for (int i = 0; i < f->Grid->GetColumnCount(); ++i) {
            TcxTreeListColumn *c = f->Grid->Columns().GetColumn(i);
            if (const auto *info = f->ColumnInfo(c); info && info->GroupID == Gid)
                return c;
        }
        return nullptr;
    }
    // The top-level row of a group, or a learner row under it.
    static TcxTreeListNode *groupRow(TStreamJournalForm *f, qint32 Gid)
    {
        for (TcxTreeListNode *n = f->Grid->GetFirstNode(); n; n = n->GetNextSibling())
            if (n->getValue(f->IDColumn->GetItemIndex()).toInt() == Gid)
                return n;
        return nullptr;
    }
    static TcxTreeListNode *learnerRow(TStreamJournalForm *f, qint32 Gid, qint32 Mid)
    {
        TcxTreeListNode *g = groupRow(f, Gid);
        for (TcxTreeListNode *n = g ? g->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
            if (n->getValue(f->IDColumn->GetItemIndex()).toInt() == Mid)
                return n;
        return nullptr;
    }
    // The cell of a learner in a group's column ("<none>" without row or column).
    static QString cell(TStreamJournalForm *f, qint32 RowGid, qint32 Mid, qint32 ColumnGid)
    {
        TcxTreeListNode *n = learnerRow(f, RowGid, Mid);
        TcxTreeListColumn *c = groupColumn(f, ColumnGid);
        return n && c ? n->getValue(c->GetItemIndex()).toString() : QStringLiteral("<none>");
    }
    // The fact row of a group's lesson column.
    static TcxTreeListNode *factRow(TStreamJournalForm *f, qint32 Gid)
    {
        const auto *info = f->ColumnInfo(groupColumn(f, Gid));
        return info ? info->FactNode : nullptr;
    }
    // The messages shown since the last call of forgetMessages, as "operation:text".
    QStringList messages() const
    {
        QStringList out;
        for (qsizetype i = m_seenCalls; i < m_dialogs.calls().size(); ++i)
            if (const auto &c = m_dialogs.calls()[i];
                c.operation == QLatin1String("ShowWarning") || c.operation == QLatin1String("ShowInformation")
                || c.operation == QLatin1String("ShowErrorReport") || c.operation == QLatin1String("ShowError"))
                out << c.operation + u':' + c.texts.value(0);
        return out;
    }

    void forgetMessages() { m_seenCalls = m_dialogs.calls().size(); }

    xp::testing::FakeAccess m_access{QStringLiteral("Нет")};
    QList<QPointer<TStreamJournalForm>> m_forms;
    qint32 m_mid = 0;
    qsizetype m_seenCalls = 0;
};

} // namespace stream_journal_test
