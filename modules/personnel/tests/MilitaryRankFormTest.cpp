// The military rank record form, opened through the edit-form registry by
// its table against the real data service: a new rank, a stored one, the
// classifier list and the read-only form.
#include "ModalDriver.h"
#include "ModuleTest.h"

#include "DBCtrls.h"
#include "ModuleContract.h"
#include "PersonnelDBSpinEdit.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpEditFormUnit.h"
#include "xpMilitaryRankEditFormUnit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRadioButton>

#include <vector>

// Opens the rank form as the program does: the module registers its edit forms, the registry
// builds one from a table and key name, and each test works the widgets and reads military_rank
// back with SQL. The fixture holds the registrations, the references to opened forms and weak
// pointers to the forms for one test. Rows and registrations must be in place before open() is
// called. At the end the forms are closed first, and only then do the references and registrations
// go.
void registerPersonnelModule(xp::TModuleRegistry &Registry);

namespace {

// Section 10 is "ОКИН 17"; 9613 lies in another section.
const char *const RankFixture =
    "insert into okin (idokin, code, name, idrazdel) values (9611, '32', 'Подполковник', 10),"
    " (9612, '31', 'Майор', 10), (9613, '01', 'Английский', 4);"
    "insert into military_rank (id_mil_rank, title, short_title, middle_short_title, idokin, level,"
    " is_foreign_state) values (9601, 'майор армии США', 'mjr', 'major', 9612, 7, true);";

class MilitaryRankForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes before the first use of db(). A failed assertion in SetUp keeps
        // the test body from running.
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(RankFixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The registry outlives a single fixture object, so registrations from an earlier test are
        // dropped before the module adds its own.
        EditFormRegistry().Clear();
        registerPersonnelModule(m_modules);
    }
    void TearDown() override
    {
        // A QPointer turns null when its form is deleted, so forms that are already gone are
        // skipped.
        for (const QPointer<TxpEditForm> &f : m_open)
            if (f) {
                f->CloseWithoutQuestion = true;
                f->close();
            }
        m_refs.clear();
        EditFormRegistry().Clear();
        // deleteLater() only posts an event. Sending those events here destroys the forms before
        // the base tears down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleTest::TearDown();
    }
    // Id 0 opens a new record, any other value the stored one. A form of another class gives a
    // failed expectation and null, so callers assert the result before using it.
    TxpMilitaryRankEditForm *open(qint32 Id, bool ReadOnly = false)
    {
        TxpEditFormRef ref =
            CreateEditForm(QStringLiteral("military_rank"), QStringLiteral("id_mil_rank"), nullptr, QString(), Id);
        auto *f = qobject_cast<TxpMilitaryRankEditForm *>(ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        m_open.append(f);
        // The reference moves into the fixture so that it lasts beyond this call; f was taken from
        // it beforehand.
        m_refs.push_back(std::move(ref));
        // As an opener without the right to change does.
        f->Table->ReadOnly = ReadOnly;
        EXPECT_TRUE(f->ShowIfUnlocked());
        return f;
    }
    // Joins six columns with bars. concat_ws skips nulls, which would shift later values to the
    // left, so a null is written as '-'. Where is pasted in as it stands and should match one row.
    QString stored(const QString &Where)
    {
        return scalar(QStringLiteral("select concat_ws('|', coalesce(title, '-'), coalesce(short_title, '-'),"
                                     " coalesce(middle_short_title, '-'), coalesce(idokin::text, '-'),"
                                     " coalesce(level::text, '-'), coalesce(is_foreign_state::text, '-'))"
                                     " from military_rank where ")
                      + Where);
    }
    xp::TModuleRegistry m_modules;
    std::vector<TxpEditFormRef> m_refs;
    QList<QPointer<TxpEditForm>> m_open;
};

TEST_F(MilitaryRankForm, ANewRankIsOfTheRussianFederationWithLevelOneAndNeedsNoName)
{
    const QString before = scalar(QStringLiteral("select count(*) from military_rank"));
    TxpMilitaryRankEditForm *f = open(0);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->rgForeignState->Button(0));
    EXPECT_EQ(f->rgForeignState->Button(0)->text(), QStringLiteral("воинское звание РФ"));
    EXPECT_EQ(f->rgForeignState->Button(1)->text(), QStringLiteral("воинское звание иностр. государства"));
    EXPECT_EQ(f->rgForeignState->ItemIndex(), 0);
    EXPECT_EQ(f->edLevel->value(), 1);
    EXPECT_FALSE(f->edLevel->isReadOnly());
    f->SaveButton->click();
    EXPECT_TRUE(f->Accepted);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from military_rank")).toInt(), before.toInt() + 1);
    // The fixture row has a hand-picked key that may exceed the generated ones, so it is left out
    // of the maximum.
    EXPECT_EQ(stored(QStringLiteral("id_mil_rank = (select max(id_mil_rank) from military_rank where id_mil_rank <> 9601)")),
              QStringLiteral("-|-|-|-|1|false"));
}

TEST_F(MilitaryRankForm, AStoredRankShowsItsValuesAndTheClassifierOfSectionTenByCode)
{
    TxpMilitaryRankEditForm *f = open(9601);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edTitle->text(), QStringLiteral("майор армии США"));
    EXPECT_EQ(f->edShortTitle->text(), QStringLiteral("mjr"));
    EXPECT_EQ(f->edShortTitle1->text(), QStringLiteral("major"));
    EXPECT_EQ(f->edLevel->value(), 7);
    EXPECT_EQ(f->rgForeignState->ItemIndex(), 1);
    EXPECT_EQ(f->lcbIdOkin->DisplayText(), QStringLiteral("31 Майор"));
    QStringList offered;
    for (f->qryOKIN17->First(); !f->qryOKIN17->Eof(); f->qryOKIN17->Next())
        offered << f->qryOKIN17->FieldByName(u"idokin")->AsString() + u':'
                       + f->qryOKIN17->FieldByName(u"name")->AsString();
    EXPECT_TRUE(offered.contains(QStringLiteral("9612:31 Майор")));
    // Key order and code order are opposite here, 9611 with code 32 and 9612 with code 31, so this
    // proves sorting by code. indexOf gives -1 for a missing entry, hence the contains check
    // before it.
    EXPECT_TRUE(offered.indexOf(QStringLiteral("9612:31 Майор")) < offered.indexOf(QStringLiteral("9611:32 Подполковник")));
    EXPECT_FALSE(offered.join(u';').contains(QStringLiteral("Английский")));
    // Made a Russian rank with another sort order and classifier entry.
    f->rgForeignState->Button(0)->click();
    f->edLevel->setValue(12);
    f->Table->FieldByName(u"idokin")->SetAsInteger(9611);
    f->edShortTitle1->setText(QStringLiteral("майор"));
    f->SaveButton->click();
    EXPECT_EQ(stored(QStringLiteral("id_mil_rank = 9601")),
              QStringLiteral("майор армии США|mjr|майор|9611|12|false"));
}

TEST_F(MilitaryRankForm, TheLevelIsReadOnlyExactlyWhenTheFormIs)
{
    TxpMilitaryRankEditForm *f = open(9601, true);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->edLevel->isReadOnly());
    EXPECT_FALSE(f->SaveButton->isVisible());
    f->edLevel->setValue(99);
    EXPECT_EQ(stored(QStringLiteral("id_mil_rank = 9601")), QStringLiteral("майор армии США|mjr|major|9612|7|true"));
    // A second form on the same record, while the first is still open, shows that the state
    // follows each form's own table.
    TxpMilitaryRankEditForm *g = open(9601, false);
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->edLevel->isReadOnly());
}

} // namespace
