// The position record form through the registry: the defaults of a new
// position, a classifier position, the rate steps, the note code, the
// criteria list, the civil or military kind and where a position is used.
#include "ModalDriver.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "FakeAccess.h"
#include "ModuleContract.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "xpEditFormUnit.h"
#include "xpPositionsEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpLookupFormUnit.h"
#include "xpSimpleTableEditUnit.h"
#include "DBGridEh.h"
#include "MemTable.h"
#include <QApplication>
#include "xpRoleAccessUnit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTabWidget>

#include <functional>
#include <memory>

// Drives the position form as a user would: each test seeds the database, opens the form through
// the edit form registry, works its widgets and then reads the positions table back with SQL. The
// fixture owns the one open form, so opening another closes the one before. A ModalDriver has to
// exist before the action that raises a modal window, since that action does not return until the
// window is dealt with. The rate and note code conversions are checked on their own, with no form.
void registerPersonnelModule(xp::TModuleRegistry &Registry);

namespace {

// 9551 a classifier position (officers), 9552 the institution's own held by
// a person, 9553 own and only vacant slots (null and 0), 9554 stored rate 30.
const char *const PositionsFixture =
    "DELETE FROM cathedra_personnel WHERE cid BETWEEN 9560 AND 9569; DELETE FROM faculty_personnel WHERE facultyid "
    "BETWEEN 9560 AND 9569; DELETE FROM positions WHERE pid BETWEEN 9550 AND 9559; DELETE FROM positions_sustenance;"
    "DELETE FROM cathedras WHERE idcathedra BETWEEN 9560 AND 9569; DELETE FROM faculty WHERE idfaculty BETWEEN 9560 AND 9569;"
    "DELETE FROM people WHERE mid BETWEEN 9570 AND 9579;"
    "INSERT INTO positions_sustenance (pcid, title) VALUES (0, 'Федеральный бюджет'), (1, 'По классификатору'),"
    " (2, 'Приносящая доход деятельность');"
    "INSERT INTO positions (pid, name, shortname, main_position_code, civil_or_military, razdel, sustenance, rate, rate2) VALUES"
    " (9551, 'Командир взвода', 'Ком. взв.', '301', 1, 2, 1, 100, 0),"
    " (9552, 'Методист', 'Метод.', NULL, 0, 0, 2, 100, 50),"
    " (9553, 'Лаборант', NULL, NULL, 1, 0, 0, 100, 0),"
    " (9554, 'Инженер', NULL, NULL, 0, 0, 0, 30, 0);"
    "INSERT INTO people (mid, lastname, firstname, patronymic) VALUES (9571, 'Петров', 'Пётр', 'Петрович'),"
    " (9572, 'Андреев', 'Антон', 'Ильич');"
    "INSERT INTO cathedras (idcathedra, cathedra) VALUES (9561, 'Кафедра тактики'), (9562, 'Кафедра связи');"
    "INSERT INTO faculty (idfaculty, faculty) VALUES (9563, 'Факультет связи');"
    "INSERT INTO cathedra_personnel (cid, positionid, mid, rate, pos_overlay) VALUES"
    " (9561, 9552, 9571, 100, false), (9562, 9552, 9572, 50, false), (9561, 9552, 9572, 25, true),"
    " (9562, 9552, NULL, 100, false), (9561, 9553, NULL, 100, false);"
    "INSERT INTO faculty_personnel (facultyid, positionid, mid, rate) VALUES (9563, 9553, 0, 100);";

class PositionsEditForm : public xp::testing::ModuleTest
{
protected:
    // The fixture rows go in first, and errorOf must return an empty string or the test stops
    // here. The registry is emptied before the module registers, so forms left by another test
    // cannot mix with these.
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(PositionsFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EditFormRegistry().Clear();
        registerPersonnelModule(m_modules);
        SetAccessService(&m_access);
    }
    // The order matters: the form goes first while the access service and database are still
    // there, then the pointer to m_access is withdrawn before the fixture dies. Deferred deletes
    // are flushed by hand, because no event loop runs here to deliver them before the base class
    // tears down.
    void TearDown() override
    {
        close();
        SetAccessService(nullptr);
        EditFormRegistry().Clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // CloseWithoutQuestion must be set before close(), or a form with unsaved edits could stop the
    // test with a question. Calling this with no form open does nothing but reset the empty
    // reference.
    void close()
    {
        if (m_ref) {
            m_ref->CloseWithoutQuestion = true;
            m_ref->close();
        }
        m_ref.reset();
    }
    // Id 0 opens a new record, any other value the position with that pid. The returned pointer
    // belongs to m_ref and is good only until the next open() or close(). The checks inside are
    // EXPECT, since ASSERT cannot be used in a function that returns a value; callers therefore
    // assert the pointer themselves.
    TxpPositionsEditForm *open(qint32 Id)
    {
        close();
        m_ref = CreateEditForm(QStringLiteral("Positions"), QStringLiteral("pid"), nullptr, QString(), Id);
        auto *f = qobject_cast<TxpPositionsEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        if (f)
            EXPECT_TRUE(f->ShowIfUnlocked());
        QCoreApplication::processEvents();
        return f;
    }
    // Presses are queued before the click, one button caption per expected box. The result holds
    // "title: text" for each box seen, so an empty list means the save went through without a
    // message.
    QStringList save(TxpPositionsEditForm *f, const QStringList &Presses = {})
    {
        xp::testing::ModalDriver driver;
        for (const QString &p : Presses)
            driver.press(p);
        f->SaveButtonClick();
        QStringList out;
        for (const auto &seen : driver.seen())
            out << seen.title + QStringLiteral(": ") + seen.text;
        return out;
    }
    // Sends one key press per character, so the text passes through the field's own key handling
    // and its limits apply as they do to a user. An empty Text sends nothing.
    static void typeText(QWidget *w, const QString &Text)
    {
        for (const QChar c : Text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(w, &press);
        }
    }
    QString row(int Pid)
    {
        return scalar(QStringLiteral("select concat_ws('|', coalesce(razdel, -1), rate, rate2, sustenance, civil_or_military, "
                                     "coalesce(comment_code, 'null')) from positions where pid = %1")
                          .arg(Pid));
    }

    xp::TModuleRegistry m_modules;
    // SetAccessService receives only the address, so this object must live until TearDown clears
    // it.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    TxpEditFormRef m_ref;
};

// Places count down from the full rate: 0 is 100, 1 is 75, 2 is 50, 3 is 25, and -1 means no rate.
// A percentage between steps goes up to the next one, so 26 gives place 2 and is saved as 50.
TEST(PositionSteps, RatesMapToTheFourStepsAndBack)
{
    struct Case
    {
        int Percent;
        int Place;
        int Saved;
    };
    for (const Case &c : {Case{0, -1, 0}, Case{1, 3, 25}, Case{25, 3, 25}, Case{26, 2, 50}, Case{30, 2, 50},
                          Case{50, 2, 50}, Case{51, 1, 75}, Case{75, 1, 75}, Case{76, 0, 100}, Case{100, 0, 100}}) {
        EXPECT_EQ(xp::PositionRatePlace(c.Percent), c.Place) << c.Percent;
        EXPECT_EQ(xp::PositionRatePercent(c.Place), c.Saved) << c.Percent;
    }
    // Percentages outside 0 to 100 give RateStepKeep rather than the nearest step.
    EXPECT_EQ(xp::PositionRatePlace(101), xp::RateStepKeep);
    EXPECT_EQ(xp::PositionRatePlace(-5), xp::RateStepKeep);
    // The code loses its leading zero, so "05" becomes "5", while a bare "0" ends up as empty as
    // no input at all.
    for (const auto &[typed, stored] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("05"), QStringLiteral("5")}, {QStringLiteral("0"), QString()}, {QString(), QString()},
             {QStringLiteral("12"), QStringLiteral("12")}})
        EXPECT_EQ(xp::PositionCommentCode(typed), stored) << typed.toStdString();
}

TEST_F(PositionsEditForm, ANewPositionSavedUntouchedTakesItsDefaults)
{
    TxpPositionsEditForm *f = open(0);
    ASSERT_TRUE(f);
    // A position not yet saved cannot be used anywhere, so its usage page stays hidden.
    EXPECT_FALSE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->UsingPage)));
    // isHidden() is asked rather than isVisible(), because a widget on a tab that is not current
    // is invisible without having been hidden itself.
    EXPECT_FALSE(f->cxSustenance->isHidden());
    EXPECT_FALSE(f->sbSustenance->isHidden());
    // The criteria list: the three criteria, no "Все" or "Нет".
    EXPECT_EQ(f->cxSustenance->count(), 3);
    EXPECT_EQ(f->cxSustenance->itemText(0), QStringLiteral("Федеральный бюджет"));
    // Only the name is needed.
    typeText(f->edtPositions, QStringLiteral("Специалист"));
    EXPECT_EQ(save(f), QStringList{});
    // All five fields must appear in the result: concat_ws would drop a null and shorten the
    // string, so this also proves that real zeros are stored.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', razdel, rate, rate2, sustenance, civil_or_military) from positions "
                                    "where name = 'Специалист'")),
              QStringLiteral("0|100|0|0|0"));
}

// Position 9551 has sustenance 1, which locks the names, the main code and the kind but leaves the
// part-time code open to typing.
TEST_F(PositionsEditForm, AClassifierPositionKeepsItsNamesAndSavesCriterionOne)
{
    TxpPositionsEditForm *f = open(9551);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->edtPositions->isReadOnly());
    EXPECT_TRUE(f->ShortNameEdit->isReadOnly());
    EXPECT_TRUE(f->MainPositionCode->isReadOnly());
    EXPECT_FALSE(f->PartTimeCodeEdit->isReadOnly());
    EXPECT_FALSE(f->CivilOrMilitary->isEnabled());
    for (QWidget *w : std::initializer_list<QWidget *>{f->btnCls1, f->btnCls2, f->cxSustenance, f->sbSustenance}) {
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
    EXPECT_TRUE(f->PageControl->isTabVisible(f->PageControl->indexOf(f->UsingPage)));
    EXPECT_TRUE(f->cbOfficerLevel->isEnabled()) << "razdel 2";
    // The criterion selector is hidden here, yet the save must still write sustenance 1; the row
    // comes back just as the fixture stored it.
    EXPECT_EQ(save(f), QStringList{});
    EXPECT_EQ(row(9551), QStringLiteral("2|100|0|1|1|null"));
    // The institution's own position shows its criterion and steps.
    f = open(9552);
    ASSERT_TRUE(f);
    // Criterion 2 is the third entry of the list. The stored rates 100 and 50 show as 1 and 0,5.
    EXPECT_EQ(f->cxSustenance->currentIndex(), 2);
    EXPECT_EQ(f->cbRate->currentText(), QStringLiteral("1"));
    EXPECT_EQ(f->cbRate2->currentText(), QStringLiteral("0,5"));
    EXPECT_FALSE(f->edtPositions->isReadOnly());
}

// The stored 30 lies between two steps, so the form shows 0,5 and an otherwise unrelated save
// writes 50. The second rate of 0 selects nothing and is still saved as 0.
TEST_F(PositionsEditForm, AStoredRateGoesToItsStepAndTheNoteCodeLosesItsZero)
{
    TxpPositionsEditForm *f = open(9554);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->cbRate->currentText(), QStringLiteral("0,5"));
    EXPECT_EQ(f->cbRate2->currentIndex(), -1);
    typeText(f->edtCommentCode, QStringLiteral("057"));
    EXPECT_EQ(f->edtCommentCode->text(), QStringLiteral("05")) << "a third digit cannot be typed";
    EXPECT_EQ(save(f), QStringList{});
    EXPECT_EQ(row(9554), QStringLiteral("0|50|0|0|0|5"));
}

// Both refusals must show exactly one box and put the focus back on the name. The limit counts
// characters, not bytes: 500 Cyrillic letters take 1000 bytes in UTF-8 and still pass.
TEST_F(PositionsEditForm, TheNameIsRequiredAndAtMostFiveHundredCharacters)
{
    struct Case
    {
        QString Name;
        QString Box;
    };
    for (const Case &c : QList<Case>{{QString(), QStringLiteral("Внимание: Укажите название.")},
                                     {QString(501, QChar(u'Ж')),
                                      QStringLiteral("Внимание: Название должно быть не больше 500 символов.")}}) {
        TxpPositionsEditForm *f = open(0);
        ASSERT_TRUE(f);
        typeText(f->edtPositions, c.Name);
        EXPECT_EQ(save(f, {QStringLiteral("Ок")}), QStringList{c.Box});
        // focusWidget() gives the child that last took focus within the form, so the check does
        // not depend on the window being active.
        EXPECT_EQ(f->focusWidget(), f->edtPositions);
    }
    // Five hundred two-byte letters are accepted.
    TxpPositionsEditForm *f = open(0);
    ASSERT_TRUE(f);
    typeText(f->edtPositions, QString(500, QChar(u'Ж')));
    EXPECT_EQ(save(f), QStringList{});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from positions where length(name) = 500")), QStringLiteral("1"));
}

// Two people hold 9552, so its kind is put back; 9553 has slots only with a null or zero mid,
// which do not count as held.
TEST_F(PositionsEditForm, TheKindChangesOnlyWhileNoPersonHoldsThePosition)
{
    TxpPositionsEditForm *f = open(9552);
    ASSERT_TRUE(f);
    {
        xp::testing::ModalDriver driver;
        driver.press(QStringLiteral("Ок"));
        // The box opens inside this call. One seen box also shows that putting the index back to 0
        // does not raise the message again.
        f->CivilOrMilitary->setCurrentIndex(1);
        ASSERT_EQ(driver.seen().size(), 1);
        EXPECT_EQ(driver.seen()[0].text, QStringLiteral("На данную должность имеются назначения."));
        EXPECT_EQ(f->CivilOrMilitary->currentIndex(), 0);
    }
    // Vacant slots only (null and 0): the switch to civil goes through.
    f = open(9553);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->cbVus->isEnabled());
    f->CivilOrMilitary->setCurrentIndex(0);
    EXPECT_FALSE(f->cbVus->isEnabled());
    EXPECT_FALSE(f->cbMilitaryRank->isEnabled());
    EXPECT_EQ(save(f), QStringList{});
    // The military fields must be null after the switch, which coalesce turns into -1. The officer
    // level is looked up by its code, so the test does not rely on the id of that row.
    EXPECT_EQ(scalar(QStringLiteral("select concat_ws('|', civil_or_military, coalesce(vus, -1), coalesce(military_rank, -1), "
                                    "(select code from c_officer_level l where l.id = p.c_officer_level)) from positions p "
                                    "where pid = 9553")),
              QStringLiteral("0|-1|-1|644429"));
}

TEST_F(PositionsEditForm, TheUsagePageListsMainPostsFirstLargerRatesFirst)
{
    TxpPositionsEditForm *f = open(9552);
    ASSERT_TRUE(f);
    // The loop below reads through these column pointers, so a missing one ends the test here.
    ASSERT_TRUE(f->UsingGridCol_DepName && f->UsingGridCol_Type && f->UsingGridCol_Rate && f->UsingGridCol_Labourer);
    QStringList rows;
    for (TcxTreeListNode *n = f->UsingGrid->GetFirstNode(); n; n = n->GetNext())
        rows << QStringList{n->GetDisplayText(f->UsingGridCol_DepName), n->GetDisplayText(f->UsingGridCol_Type),
                            n->GetDisplayText(f->UsingGridCol_Rate), n->GetDisplayText(f->UsingGridCol_Labourer)}
                    .join(u'|');
    // A vacant slot has an empty last field. The stored rate 25 shows as 0,25, and pos_overlay
    // true turns the type from "основная" into "совмещение".
    EXPECT_EQ(rows, (QStringList{"Кафедра связи|основная|1,00|", "Кафедра тактики|основная|1,00|Петров П.П.",
                                 "Кафедра связи|основная|0,50|Андреев А.И.", "Кафедра тактики|совмещение|0,25|Андреев А.И."}));
}

TEST_F(PositionsEditForm, AClassifierCodeJoinsTheNamesAndFillsItsCode)
{
    // Returns a driver that is armed but still waiting; the caller keeps it alive across the
    // button click. Pid is captured by value because the handler runs after pick() has returned.
    auto pick = [](int Pid) {
        auto driver = std::make_unique<xp::testing::ModalDriver>();
        driver->leaveOpen();
        driver->then([Pid](QWidget *) {
            // The lookup form is searched for among the visible top-level windows, so the widget
            // handed to the handler is not used.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<TxpLookupForm *>(top); p && p->isVisible()) {
                    EXPECT_EQ(p->windowTitle(), QStringLiteral("Выбор значения"));
                    EXPECT_TRUE(p->AddButton->isHidden());
                    p->DataSource()->LocateID(Pid);
                    p->SelectButton->click();
                }
        });
        return driver;
    };
    TxpPositionsEditForm *f = open(9552);
    ASSERT_TRUE(f);
    {
        auto driver = pick(9551);
        f->btnCls2->click();
    }
    // The second button appends the chosen names after " - " and puts the code into the part-time
    // field, leaving the main code empty. Neither edit is saved; the next open() discards them.
    EXPECT_EQ(f->edtPositions->text(), QStringLiteral("Методист - Командир взвода"));
    EXPECT_EQ(f->ShortNameEdit->text(), QStringLiteral("Метод. - Ком. взв."));
    EXPECT_EQ(f->PartTimeCodeEdit->text(), QStringLiteral("301"));
    EXPECT_TRUE(f->MainPositionCode->text().isEmpty());
    // An empty name takes the chosen one alone.
    f = open(0);
    ASSERT_TRUE(f);
    {
        auto driver = pick(9551);
        f->btnCls1->click();
    }
    EXPECT_EQ(f->edtPositions->text(), QStringLiteral("Командир взвода"));
    // The first button puts the same code into the main field instead.
    EXPECT_EQ(f->MainPositionCode->text(), QStringLiteral("301"));
}

// The editor is closed with its cancel button, so the refill has to happen on any return from it
// and not only after a save there.
TEST_F(PositionsEditForm, TheCriteriaEditorWorksOnItsTableAndTheListIsFilledAgain)
{
    TxpPositionsEditForm *f = open(9552);
    ASSERT_TRUE(f);
    QStringList seen;
    {
        xp::testing::ModalDriver driver;
        driver.then([&seen](QWidget *w) {
            auto *e = qobject_cast<TxpSimpleTableEdit *>(w);
            ASSERT_TRUE(e) << w->metaObject()->className();
            seen << e->TableName << e->KeyField << e->FieldSpecs.join(u',') << e->InUseSQL;
            e->CancelButton1->click();
        });
        // A criterion added meanwhile shows once the editor closes.
        db().errorOf(QStringLiteral("INSERT INTO positions_sustenance (pcid, title) VALUES (3, 'Временная должность')"));
        f->sbSustenance->click();
    }
    EXPECT_EQ(seen, (QStringList{"positions_sustenance", "pcid", "title::varchar(150) AS \"Критерий\"",
                                 "SELECT pid FROM positions WHERE sustenance = %s"}));
    // Three criteria from the fixture plus the new one make four, and the refill must keep the
    // record's own criterion 2 selected.
    EXPECT_EQ(f->cxSustenance->count(), 4);
    EXPECT_EQ(f->cxSustenance->currentIndex(), 2);
}

} // namespace
