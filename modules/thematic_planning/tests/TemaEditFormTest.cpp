// The topic dialog: its three refusals and the row it inserts.

#include "ModalDriver.h"
#include "ModuleTest.h"

#include "ModuleContract.h"
#include "TemaEditFormUnit.h"
#include "genmessagesunit.h"
#include "xpAppUnit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>

#include <memory>

// The module's entry point, as the shell's list calls it.
void registerThematicPlanningModule(xp::TModuleRegistry &Registry);

namespace {

// Discipline 96301 starts with one topic, 1.1 "Основы боя", and 96302 with none, so the tests can
// tell a clash inside a discipline from the same number in another one.
class TemaEditForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QStringLiteral(
            "INSERT INTO courses (cid, title) VALUES (96301, 'Тактика'), (96302, 'Топография');"
            "INSERT INTO organizations (oid, cid, title_index, title) VALUES (96701, 96301, '1.1', 'Основы боя');"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The current user's id; the insert test finds it again in __teacher_mid of the new topic.
        xpApp().GetUserInfo()->Mid = 96501;
    }
    // Presses OK with the texts; the warning shown, empty for none.
    QString ok(TTemaEditForm &f, const QString &num, const QString &title, const QString &desc, bool warns)
    {
        f.edtNum->setText(num);
        f.edtTitle->setText(title);
        f.edtDesc->setPlainText(desc);
        xp::testing::ModalDriver boxes;
        // The press has to be queued before the click, since a warning box blocks Button2Click
        // until it is answered.
        if (warns)
            boxes.press(QStringLiteral("Ок"));
        f.Button2Click();
        return boxes.seen().isEmpty() ? QString() : boxes.seen().first().text;
    }
};

TEST_F(TemaEditForm, RefusesAndKeepsTheDialogOpen)
{
    struct Case
    {
        const char *num, *title, *message;
    };
    // Blank-only input counts as empty. The last two cases show that either field alone is enough
    // for a clash with 1.1 "Основы боя": first the title, in other letter case under number 2,
    // then the number with a new title.
    for (const Case c : {Case{"  ", "Марш", "Задайте номер"}, Case{"2", " ", "Задайте название"},
                         Case{"2", "основы БОЯ", "Такая тема уже существует"}, Case{"1.1", "Марш", "Такая тема уже существует"}}) {
        SCOPED_TRACE(c.message);
        std::unique_ptr<TTemaEditForm> f(TTemaEditForm::CreateForCourse(nullptr, 7, 8, 96301));
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Создание темы"));
        EXPECT_EQ(ok(*f, QString::fromUtf8(c.num), QString::fromUtf8(c.title), QString(), true), QString::fromUtf8(c.message));
        EXPECT_NE(f->ModalResult(), mrOk);
        EXPECT_EQ(f->Oid(), 0);
    }
    // Still the one seeded topic: no refusal has inserted a row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM organizations WHERE cid = 96301")), QStringLiteral("1"));
}

TEST_F(TemaEditForm, InsertsTheTopicOfTheDiscipline)
{
    // The same number in another discipline; the number is stored as typed.
    std::unique_ptr<TTemaEditForm> f(TTemaEditForm::CreateForCourse(nullptr, 7, 8, 96302));
    EXPECT_EQ(ok(*f, QStringLiteral(" 1.1 "), QStringLiteral("Ориентирование"), QStringLiteral("  на местности  "), false),
              QString());
    EXPECT_EQ(f->ModalResult(), mrOk);
    ASSERT_GT(f->Oid(), 0);
    // The number keeps its outer spaces while the description loses them. The last field is the
    // Mid set in SetUp.
    EXPECT_EQ(scalar(QStringLiteral("SELECT concat_ws('|', title_index, title, description, cid, level, prev_ref, module, "
                                    "__teacher_mid) FROM organizations WHERE oid = %1")
                         .arg(f->Oid())),
              QStringLiteral(" 1.1 |Ориентирование|на местности|96302|0|-1|0|96501"));
}

TEST_F(TemaEditForm, PatternCharactersAreComparedAsTyped)
{
    // "%" and "_" are plain characters: neither matches the discipline's
    // topic "1.1 Основы боя", so both topics are created.
    struct Case
    {
        const char *num, *title;
    };
    // Read as a LIKE pattern, "%" would match any text and "1_1" would match 1.1, the underscore
    // standing for one character, so both would be refused as duplicates.
    for (const Case c : {Case{"%", "%"}, Case{"1_1", "Основы_боя"}}) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<TTemaEditForm> f(TTemaEditForm::CreateForCourse(nullptr, 7, 8, 96301));
        EXPECT_EQ(ok(*f, QString::fromUtf8(c.num), QString::fromUtf8(c.title), QString(), false), QString());
        EXPECT_EQ(f->ModalResult(), mrOk);
        EXPECT_GT(f->Oid(), 0);
    }
    // The C collation sorts by byte value, % before 1 and . before _, so the expected order does
    // not depend on the database's locale.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(title_index || ' ' || title, '|' ORDER BY title_index COLLATE \"C\") "
                                    "FROM organizations WHERE cid = 96301")),
              QStringLiteral("% %|1.1 Основы боя|1_1 Основы_боя"));
}


TEST_F(TemaEditForm, TheRegisteredDialogTakesTheRequestsKeysAndGivesTheNewTopic)
{
    xp::TModuleRegistry registry;
    registerThematicPlanningModule(registry);
    xp::TFormRequest request;
    // The caller knows only the name and the general keys of the request: Tag arrives as Key1,
    // GroupId as Key2, CourseId under its own name.
    request.Name = QStringLiteral("TTemaEditForm");
    request.Tag = 7;
    request.GroupId = 8;
    request.CourseId = 96302;
    std::unique_ptr<QWidget> w(registry.CreateForm(request));
    auto *f = qobject_cast<TTemaEditForm *>(w.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Key1(), 7);
    EXPECT_EQ(f->Key2(), 8);
    EXPECT_EQ(f->CourseId(), 96302);
    EXPECT_EQ(ok(*f, QStringLiteral("3"), QStringLiteral("Связь"), QString(), false), QString());
    ASSERT_GT(f->Oid(), 0);
    // The new id is also readable as a property, so a caller holding a plain QWidget needs no
    // knowledge of the class.
    EXPECT_EQ(w->property("Oid").toInt(), f->Oid());
}

} // namespace
