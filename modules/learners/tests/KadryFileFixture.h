/*
 * Opens the learner's file form through the edit form registry over a database seeded per test,
 * and gives the tests helpers to drive it. SetUp seeds the rows, registers the module and installs
 * the access service; open() then creates the form, keeps its reference in m_refs and a guarded
 * pointer in m_open, and shows it. The modal driver in boxes is shared state: answers are queued
 * on it before the call that raises a dialog, and each open() replaces it. TearDown unwinds all
 * this in an order that closes the forms while the services still exist.
 */
#pragma once
// The learner personal file opened through the registry against the real
// data service, on a small fixture of its own keys (95xx).
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "FakeAccess.h"
#include "Field.h"
#include "ModuleContract.h"
#include "PgTestDatabase.h"
#include "QStringPrintTo.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpEditFormUnit.h"
#include "xpKadryEditFormUnit.h"
#include "xpRoleAccessUnit.h"

#include <QCoreApplication>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

void registerLearnersModule(xp::TModuleRegistry &Registry);

namespace kadryfile {

// 9531 and 9532 learners of group 9731 (files 9631, 9632, each with a card
// number and a language); 9533 a member of staff (file 9633, no group);
// 9534 a former learner (file 9634) with rows in the personal tables, whose
// data a new file may take over; 9539 the user.
inline const char *const Fixture =
    "insert into people (mid, lastname, firstname, patronymic, login, login_parent, haspatronymic) values"
    " (9531, 'Белов', 'Игорь', 'Сергеевич', 'belov', null, 1),"
    " (9532, 'Орлова', 'Анна', 'Петровна', 'orlova', null, 1),"
    " (9533, 'Смирнова', 'Ольга', 'Петровна', 'smirnova', null, 1),"
    " (9534, 'Гусев', 'Павел', 'Андреевич', 'gusev', null, 1),"
    " (9539, 'Сидоров', 'Олег', 'Ильич', 'sidorov', null, 1);"
    "insert into students (mid) values (9531), (9532), (9534);"
    "insert into groupname (gid, cid, name, year, owner_gid) values (9731, -1, '231', 2, 0);"
    "insert into groupuser (mid, gid, cid) values (9531, 9731, -1), (9532, 9731, -1);"
    "insert into xp_status (xp_key, name, \"Type\") values (9831, 'Зачислен', 'Поступление'),"
    " (9832, 'Отчислен', 'Отчисление');"
    "insert into groupuser_transfer (xp_key, mid, cid, xp_status, xp_date, group_to) values"
    " (9861, 9534, -1, 9831, '2019-09-01', 9731), (9862, 9534, -1, 9832, '2021-06-30', 0);"
    "insert into xp_personal_file (xp_pf_id, mid, sex, birthday, birthplace, rfidid, \"MIdN\", category,"
    " contracttype) values"
    " (9631, 9531, 'мужской', '2004-05-10', 'г. Рязань', 'CARD-9531', null, 1, 'Нет'),"
    " (9632, 9532, 'женский', '2005-01-20', null, 'CARD-9532', null, 2, 'Нет'),"
    " (9633, 9533, 'женский', '1980-01-01', null, null, null, null, 'Нет'),"
    " (9634, 9534, 'мужской', '2001-03-03', 'г. Калуга', 'CARD-9534', '123456789012', 1, 'Нет');"
    "insert into xp_personal_file_lang (mid, course_name) values (9531, 'Английский'),"
    " (9532, 'Немецкий'), (9532, 'Французский'), (9534, 'Английский'), (9534, 'Испанский');"
    "insert into xp_teacher_awards (mid, name) values (9534, 'Медаль «За отличие в учёбе»');"
    "insert into xp_personal_file_family (mid) values (9534);"
    "insert into portfolio_preveducation (mid) values (9534);"
    "insert into xp_personal_file_dl (mid, fio) values (9534, 'Гусева Мария Ивановна');"
    "insert into xp_countries (idcountry, name, shortlist) values (9501, 'Беларусь', 1), (9502, 'Армения', 2);"
    "insert into docs_kinds_2 (dkid, title) values (9501, 'Диплом'), (9502, 'Аттестат');";

class KadryFileTest : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because db() and the application objects used below are its
        // work.
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(Fixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The registry is process-wide, so entries left by an earlier test are dropped before the
        // module registers its own.
        EditFormRegistry().Clear();
        registerLearnersModule(m_modules);
        SetAccessService(&m_access);
        xpApp().GetUserInfo()->Mid = 9539;
        boxes = std::make_unique<xp::testing::ModalDriver>();
    }
    void TearDown() override
    {
        // The driver goes first, so no queued answer can act on a form that is being closed.
        boxes.reset();
        for (const QPointer<TxpEditForm> &f : m_open)
            if (f) {
                // Without this flag a form with unsaved changes could ask a question that nobody
                // answers any more.
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        // Objects handed to deleteLater are destroyed here, before the base class takes down what
        // they may still use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // Opened as the list of learners opens it; BeforeShow runs before the load.
    TxpKadryEditForm *open(qint32 Id, const std::function<void(TxpKadryEditForm *)> &BeforeShow = {})
    {
        // Assigning a new driver would build it before the old one is destroyed; the reset keeps
        // two from existing at once.
        boxes.reset();
        TxpEditFormRef ref = CreateEditForm(QStringLiteral("xp_personal_file"), QStringLiteral("xp_pf_id"), nullptr,
                                            QStringLiteral("students"), Id);
        auto *f = qobject_cast<TxpKadryEditForm *>(ref.get());
        // ASSERT macros need a void function, so a failure is recorded and null returned; callers
        // assert on the pointer.
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_open.append(f);
        // The reference keeps the form alive after open() returns; the caller gets a plain pointer
        // that it must not delete.
        m_refs.push_back(std::move(ref));
        boxes = std::make_unique<xp::testing::ModalDriver>();
        if (BeforeShow)
            BeforeShow(f);
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // Texts of the modals seen since the current driver was made, so a reset of boxes or another
    // open() starts the list again.
    QStringList shown() const
    {
        QStringList out;
        for (const auto &b : boxes->seen())
            out << b.text;
        return out;
    }
    // Puts the dataset into edit state if it is browsing and leaves the change pending: nothing is
    // posted here. A null value clears the field.
    static void set(TBufDataset *D, const char *Field, const QVariant &V)
    {
        if (D->State() == dsBrowse)
            D->Edit();
        TField *f = D->FieldByName(QString::fromUtf8(Field));
        if (V.isNull())
            f->Clear();
        else
            f->SetAsVariant(V);
    }
    QString q(const QString &Sql) { return scalar(Sql); }
    // The demo database loaded and Belov's file opened from it. The fixture's
    // learners use a demo login too: the demo's own keys are small.
    TxpKadryEditForm *openDemoBelov()
    {
        const QString error = db().loadDemo();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        if (!error.isEmpty())
            return nullptr;
        // Both the demo and the fixture have a login belov; the bound on mid leaves out the
        // fixture's 9531.
        const qint32 file = q(QStringLiteral("select pf.xp_pf_id from xp_personal_file pf join people p on p.mid = pf.mid "
                                             "where p.login = 'belov' and p.mid < 9500"))
                                .toInt();
        EXPECT_GT(file, 0);
        // An empty result converts to 0, which gives null instead of an attempt to open file 0.
        return file > 0 ? open(file) : nullptr;
    }

    std::unique_ptr<xp::testing::ModalDriver> boxes;
    xp::TModuleRegistry m_modules;
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    std::vector<TxpEditFormRef> m_refs;
    QList<QPointer<TxpEditForm>> m_open;
};

} // namespace kadryfile
