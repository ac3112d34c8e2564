// The faculty picker against the real data service: its buttons, their
// order and places, the dialog's width, and what pressing them answers.

#include "ModuleTest.h"

#include "AdvGlowButton.h"
#include "ModalDriver.h"
#include "ModuleContract.h"
#include "ModuleServices.h"
#include "xpSelectFacultyFormUnit.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QScrollArea>

// Tests a modal dialog of buttons by running it in full: the fixture registers the module,
// faculties go into the database, and the picker service opens the dialog and returns its answer.
// That call does not return until the dialog closes, so a step queued beforehand looks at the
// widgets and presses something while it is open. Whatever a test checks afterwards is copied out
// of the dialog inside that step, and the expectations follow once the call is back.
void registerOrgStructureModule(xp::TModuleRegistry &Registry);

namespace {

using xp::testing::ModalDriver;

class SelectFacultyForm : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        registerOrgStructureModule(m_modules);
    }
    // Names are pasted into the SQL text as they are, so a single quote in one would break the
    // statement. An empty list inserts nothing, which the case of no faculties relies on.
    void addFaculties(const QStringList &Names)
    {
        for (const QString &n : Names) {
            const QString error = db().errorOf(
                QStringLiteral("INSERT INTO faculty (faculty, state) VALUES ('%1', 'Действующий')").arg(n));
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        }
    }
    // Runs the picker through the registered hook; Act sees the dialog.
    int pick(const std::function<void(TxpSelectFacultyForm *)> &Act)
    {
        const auto picker = m_modules.Service<xp::TFacultyPicker>();
        if (!picker) {
            ADD_FAILURE() << "no faculty picker registered";
            // Differs from the answers the tests expect (0, -1 or a positive key), so a missing
            // service cannot pass for one of them.
            return -2;
        }
        ModalDriver d;
        // Queued before the picker runs, because the call below blocks while the dialog is open.
        d.then([&Act](QWidget *w) {
            auto *f = qobject_cast<TxpSelectFacultyForm *>(w);
            if (!f) {
                ADD_FAILURE() << "not the faculty picker";
                w->close();
                return;
            }
            // Act may leave the dialog open; it is then closed here, since the blocked picker call
            // could not return otherwise.
            Act(f);
            if (f->isVisible())
                f->close();
        });
        const int result = (*picker)();
        // A step still pending means that no dialog came up to receive it.
        EXPECT_EQ(d.pending(), 0);
        return result;
    }
    // The whole names, which the hints keep.
    static QStringList names(const TxpSelectFacultyForm *f)
    {
        QStringList c;
        for (const TAdvGlowButton *b : f->Buttons)
            c << b->Hint();
        return c;
    }

    xp::TModuleRegistry m_modules;
};

TEST_F(SelectFacultyForm, WidthAndScrollBarFollowTheNumberOfButtons)
{
    struct Case
    {
        int Faculties;
        // One button takes 8 + 200 + 8 = 216 and two take 8 + 2 * 208 = 424; with three or more
        // the expected width stays at 649.
        int Width;
        // Turns on between ten and eleven buttons. Both counts fill four rows of three, so the
        // number of rows alone cannot decide it.
        bool ScrollBar;
    };
    // The all-faculties button counts too.
    const Case cases[] = {{0, 216, false}, {1, 424, false}, {2, 649, false}, {9, 649, false}, {10, 649, true}};
    // Rows stay in the table from case to case, so the cases must be in rising order: after 2
    // faculties the case of 9 adds seven, named В to И.
    int have = 0;
    for (const Case &c : cases) {
        QStringList more;
        for (; have < c.Faculties; ++have)
            more << QStringLiteral("Факультет %1").arg(QChar(u'А' + have));
        addFaculties(more);
        int buttons = -1;
        int width = -1;
        // A value no case expects, so a step that never ran fails the comparison below.
        Qt::ScrollBarPolicy policy = Qt::ScrollBarAsNeeded;
        pick([&](TxpSelectFacultyForm *f) {
            buttons = int(f->Buttons.size());
            width = f->width();
            policy = f->ScrollBox->verticalScrollBarPolicy();
            f->btnExit->click();
        });
        EXPECT_EQ(buttons, c.Faculties + 1) << c.Faculties;
        EXPECT_EQ(width, c.Width) << c.Faculties;
        EXPECT_EQ(policy, c.ScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff) << c.Faculties;
    }
}

TEST_F(SelectFacultyForm, AllComesFirstThenTheLeadingNumberThenTheName)
{
    // Inserted out of order on purpose of the check: as text "10" would precede "9", and the
    // leading blanks and minus sign must still read as -2.
    addFaculties({QStringLiteral("10 факультет"), QStringLiteral("Авиационный факультет"), QStringLiteral("9 факультет"),
                  QStringLiteral("  -2 факультет"), QStringLiteral("Базовый факультет")});
    // "Факультет связи" goes by its short name and so sorts as 3, between -2 and 9. The empty
    // short name falls back to the full one.
    ASSERT_TRUE(db()
                    .errorOf(QStringLiteral("INSERT INTO faculty (faculty, \"ShortName\", state) VALUES "
                                            "('Факультет связи', '3 ФС', 'Действующий'), "
                                            "('Факультет танков', '', 'Действующий')"))
                    .isEmpty());
    QStringList seen;
    QList<QRect> places;
    QList<qint32> tags;
    QFont font;
    pick([&](TxpSelectFacultyForm *f) {
        seen = names(f);
        for (const TAdvGlowButton *b : f->Buttons) {
            places << b->geometry();
            tags << b->Tag();
        }
        font = f->Buttons.value(0) ? f->Buttons[0]->font() : QFont();
        f->btnExit->click();
    });
    EXPECT_EQ(seen, (QStringList{"ВСЕ ФАКУЛЬТЕТЫ", "  -2 факультет", "3 ФС", "9 факультет", "10 факультет",
                                 "Авиационный факультет", "Базовый факультет", "Факультет танков"}));
    ASSERT_EQ(places.size(), 8);
    EXPECT_EQ(tags[0], 0);
    EXPECT_EQ(tags[2], db().scalar(QStringLiteral("SELECT idfaculty FROM faculty WHERE faculty = 'Факультет связи'")).toInt());
    EXPECT_EQ(places[0], QRect(8, 8, 200, 50));
    EXPECT_EQ(places[2], QRect(424, 8, 200, 50));
    EXPECT_EQ(places[3], QRect(8, 66, 200, 50));
    // Buttons run three to a row, 208 apart across and 58 down. Index 7 is row 2, column 1,
    // counted from 0: 8 + 208 = 216 and 8 + 2 * 58 = 124.
    EXPECT_EQ(places[7], QRect(216, 124, 200, 50));
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.pointSize(), 12);
}

TEST_F(SelectFacultyForm, ALongNameShowsTheBeginningThatFitsAndTheWholeNameAsHint)
{
    const QString name = QStringLiteral("Факультет радиоэлектронной борьбы и автоматизированных систем управления");
    addFaculties({name});
    QString caption;
    QString hint;
    QFont font;
    pick([&](TxpSelectFacultyForm *f) {
        // With another number of buttons the caption stays empty, and the assertion after the
        // dialog stops the test.
        if (f->Buttons.size() == 2) {
            caption = f->Buttons[1]->Caption();
            hint = f->Buttons[1]->Hint();
            font = f->Buttons[1]->font();
        }
        f->btnExit->click();
    });
    const QFontMetrics metrics(font);
    ASSERT_FALSE(caption.isEmpty());
    EXPECT_TRUE(name.startsWith(caption));
    EXPECT_LT(caption.size(), name.size());
    EXPECT_LE(metrics.horizontalAdvance(caption), 200);
    // One more character no longer fits in 200, so together with the line above this proves the
    // caption is the longest beginning that does.
    EXPECT_GT(metrics.horizontalAdvance(name.left(caption.size() + 1)), 200);
    EXPECT_EQ(hint, name);
    // A short name is shown whole.
    EXPECT_EQ(TxpSelectFacultyForm::FittedCaption(QStringLiteral("ФС"), font, 200), QStringLiteral("ФС"));
}

TEST_F(SelectFacultyForm, ButtonsAnswerTheirKeyAllIsZeroClosingIsMinusOne)
{
    addFaculties({QStringLiteral("Инженерный")});
    const int id = db().scalar(QStringLiteral("SELECT idfaculty FROM faculty")).toInt();
    // A positive key cannot be confused with 0 for all faculties or -1 for closing.
    ASSERT_GT(id, 0);
    EXPECT_EQ(pick([](TxpSelectFacultyForm *f) { xp::testing::clickButton(f, QStringLiteral("Инженерный")); }), id);
    EXPECT_EQ(pick([](TxpSelectFacultyForm *f) { xp::testing::clickButton(f, QStringLiteral("ВСЕ ФАКУЛЬТЕТЫ")); }), 0);
    EXPECT_EQ(pick([](TxpSelectFacultyForm *f) { xp::testing::clickButton(f, QStringLiteral("Закрыть")); }), -1);
    EXPECT_EQ(pick([](TxpSelectFacultyForm *f) { f->close(); }), -1);
}

} // namespace
