// The head-of-cathedra cabinet: its lists, presets, entries and the loading
// indicator its views share.

#include "TestModuleShell.h"
#include "CathedraCabinetFixture.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "CathedraViewLoading.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpGeniralPrsAccHeadOfDepUnit.h"
#include "xpScheduleCathedraFormUnit.h"
#include "xpScheduleCathedraTeacherFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QLayout>
#include <QScopeGuard>

#include <stdexcept>

void registerTimetableSetupModule(xp::TModuleRegistry &Registry);

namespace {

QStringList cabinetItems(const QComboBox *Combo)
{
    QStringList out;
    for (int i = 0; i < Combo->count(); ++i)
        out << Combo->itemText(i);
    return out;
}

QStringList listTexts(const TStringList &List)
{
    QStringList out;
    for (int i = 0; i < List.Count(); ++i)
        out << List.Strings(i);
    return out;
}

class CathedraCabinet : public xp::testing::ModuleTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleTest::SetUpTestSuite();
        const QString error = db().errorOf(QString::fromUtf8(cathedra_cabinet_test::Fixture));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void SetUp() override
    {
        ModuleTest::SetUp();
        xpApp().GetUserInfo()->Mid = 96101;
        registerTimetableSetupModule(m_registry);
    }

    void TearDown() override
    {
        m_cabinet.reset();
        ModuleTest::TearDown();
    }

    // The cabinet as the main window's command makes it, shown.
    TxpGeniralPrsAccHeadOfDepForm *open()
    {
        xp::TFormRequest request;
        request.Name = QStringLiteral("TxpGeniralPrsAccHeadOfDepForm");
        m_cabinet.reset(qobject_cast<TxpGeniralPrsAccHeadOfDepForm *>(m_registry.CreateForm(request)));
        EXPECT_NE(m_cabinet, nullptr);
        m_cabinet->show();
        return m_cabinet.get();
    }

    QStringList shown(const char *Operation) const
    {
        QStringList out;
        for (const auto &c : m_dialogs.calls())
            if (c.operation == QLatin1String(Operation))
                out << c.texts.value(0);
        return out;
    }

    xp::TModuleRegistry m_registry;
    xp::testing::TestModuleShell m_shell{&m_registry};
    std::unique_ptr<TxpGeniralPrsAccHeadOfDepForm> m_cabinet;
};

TEST_F(CathedraCabinet, ListsAreLoadedOnceWithTheCathedrasOfStaffAndFullPermissionGroups)
{
    TxpGeniralPrsAccHeadOfDepForm *c = open();
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Личный кабинет начальника кафедры"));
    // Staff of "связи" and a group with 'Полный' over "автоматики" and
    // "связи": each once; "тактики" is given only with 'Чтение'.
    EXPECT_EQ(listTexts(c->Lists.CathedraList), QStringList({"Кафедра автоматики", "Кафедра связи"}));
    EXPECT_EQ(c->Lists.CathedraList.Objects(0).toInt(), 96052);
    const QStringList years = listTexts(c->Lists.SchoolYearList);
    EXPECT_EQ(years.mid(0, 2), QStringList({"Будущий год", "Текущий год"}));
    EXPECT_LT(years.indexOf(QStringLiteral("2024-2025")), years.indexOf(QStringLiteral("2023-2024")));
    EXPECT_EQ(c->Lists.CurrentSchoolYear, 96004);
    EXPECT_EQ(listTexts(c->Lists.TermList), QStringList({"Первый период", "Второй период"}));
    // Today lies between the two terms.
    EXPECT_EQ(c->Lists.CurrentTerm, 0);
    c->Panels[0]->Click();
    c->Panels[1]->Click();
    c->Panels[0]->Click();
    EXPECT_EQ(c->ListLoads, 1);
}

TEST_F(CathedraCabinet, PresetsFillTheCombosWithTheirEventsMuted)
{
    TxpGeniralPrsAccHeadOfDepForm *c = open();
    TcxComboBox cathedra, year, term;
    int changes = 0;
    for (TcxComboBox *b : {&cathedra, &year, &term})
        b->Properties()->setOnChange([&changes](QObject *) { ++changes; });
    c->PresetCathedra(&cathedra);
    c->PresetSchoolYear(&year);
    c->PresetTerm(&term);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(cabinetItems(&cathedra), QStringList({"Кафедра автоматики", "Кафедра связи"}));
    EXPECT_EQ(GetSelectedKey(&cathedra, 0), 96052);
    EXPECT_EQ(GetSelectedKey(&year, 0), 96004);
    // No current term: the first one.
    EXPECT_EQ(GetSelectedKey(&term, 0), 96015);
    for (TcxComboBox *b : {&cathedra, &year, &term})
        EXPECT_FALSE(b->EventsLocked());
    // The events work again afterwards.
    cathedra.setCurrentIndex(1);
    EXPECT_EQ(changes, 1);
}

TEST_F(CathedraCabinet, CurrentTermAndNoYearBegunYet)
{
    // A term holding today is the current one.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE terms SET term_end = to_char(current_date + 1, 'DD.MM.YYYY')"
                                            " WHERE trmid = 96015")).isEmpty());
    auto restore = qScopeGuard([] {
        db().errorOf(QStringLiteral("UPDATE terms SET term_end = to_char(current_date - 5, 'DD.MM.YYYY') WHERE trmid = 96015;"
                                    "UPDATE school_year SET begdate = begdate - 100000 WHERE begdate > '2200-01-01'"));
    });
    {
        TCathedraLists lists;
        lists.Load(96101);
        EXPECT_EQ(lists.CurrentTerm, 96015);
        TcxComboBox term;
        lists.PresetTerm(&term);
        EXPECT_EQ(GetSelectedKey(&term, 0), 96015);
    }
    // No school year has begun: no year, no terms; the views get no year
    // selected and an empty term list.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE school_year SET begdate = begdate + 100000")).isEmpty());
    TCathedraLists lists;
    lists.Load(96101);
    EXPECT_EQ(lists.CurrentSchoolYear, 0);
    EXPECT_EQ(lists.TermList.Count(), 0);
    EXPECT_EQ(lists.CurrentTerm, 0);
    TcxComboBox year, term;
    lists.PresetSchoolYear(&year);
    lists.PresetTerm(&term);
    EXPECT_GT(year.count(), 0);
    EXPECT_EQ(year.currentIndex(), -1);
    EXPECT_EQ(term.count(), 0);
}

TEST_F(CathedraCabinet, TenEntriesWithTheirCaptionsSectionsAndTags)
{
    TxpGeniralPrsAccHeadOfDepForm *c = open();
    const QStringList captions = {"Расписание кафедры",      "Расписание занятий ППС",   "По дисциплине и группе",
                                  "Промежуточная аттестация", "Замены занятий",           "График контроля занятий",
                                  "Задействование ППС",       "Загрузка аудитории",       "Аудитории кафедры сегодня",
                                  "График учебных заданий"};
    const QStringList sections = {"РАСПИСАНИЕ",        "РАСПИСАНИЕ",        "РАСПИСАНИЕ",        "РАСПИСАНИЕ",
                                  "УПРАВЛЕНИЕ ЗАНЯТИЯМИ", "УПРАВЛЕНИЕ ЗАНЯТИЯМИ", "ЗАГРУЗКА РЕСУРСОВ", "ЗАГРУЗКА РЕСУРСОВ",
                                  "ЗАГРУЗКА РЕСУРСОВ", "УЧЕБНЫЙ ПРОЦЕСС"};
    for (int i = 0; i < TxpGeniralPrsAccHeadOfDepForm::EntryCount; ++i) {
        EXPECT_EQ(c->Panels[i]->text(), captions[i]);
        EXPECT_EQ(c->Panels[i]->property("section").toString(), sections[i]);
        EXPECT_EQ(c->Panels[i]->Tag, i);
        EXPECT_EQ(c->Handlers[size_t(i)]->Panel, c->Panels[i]);
        EXPECT_FALSE(c->Handlers[size_t(i)]->Active);
        EXPECT_EQ(c->Panels[i]->Color(), TxpGeniralPrsAccHeadOfDepForm::InactiveColor);
    }
    QStringList labels;
    for (QLabel *l : c->SectionLabels)
        labels << l->text();
    EXPECT_EQ(labels, QStringList({"РАСПИСАНИЕ", "УПРАВЛЕНИЕ ЗАНЯТИЯМИ", "ЗАГРУЗКА РЕСУРСОВ", "УЧЕБНЫЙ ПРОЦЕСС"}));
    EXPECT_EQ(c->Current, nullptr);
    EXPECT_FALSE(c->Indicator->isVisible());
}

TEST_F(CathedraCabinet, FirstClickEmbedsTheViewLaterClicksBringItBackWithItsState)
{
    TxpGeniralPrsAccHeadOfDepForm *c = open();
    c->Panels[0]->Click();
    THandlingObject *day = c->Handlers[0];
    auto *view = qobject_cast<TxpScheduleCathedraForm *>(day->Form);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parentWidget(), c->pnlMain);
    EXPECT_FALSE(view->isWindow());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->HostIndicator, c->Indicator);
    EXPECT_EQ(view->Owner(), c);
    EXPECT_EQ(c->lblFormCaption->text(), QStringLiteral("Расписание кафедры (сегодня)"));
    EXPECT_EQ(c->Current, day);
    EXPECT_TRUE(day->Active);
    EXPECT_TRUE(c->Panels[0]->Bold());
    EXPECT_EQ(c->Panels[0]->Color(), TxpGeniralPrsAccHeadOfDepForm::ActiveColor);
    EXPECT_EQ(c->Panels[0]->FontColor(), TxpGeniralPrsAccHeadOfDepForm::ActiveFontColor);
    EXPECT_FALSE(c->Indicator->isVisible());
    // The view's cathedras come from the cabinet.
    EXPECT_EQ(cabinetItems(view->cbCathedra), QStringList({"Кафедра автоматики", "Кафедра связи"}));
    view->cbCathedra->setCurrentIndex(1);

    c->Panels[1]->Click();
    EXPECT_FALSE(day->Active);
    EXPECT_FALSE(c->Panels[0]->Bold());
    EXPECT_EQ(c->Panels[0]->Color(), TxpGeniralPrsAccHeadOfDepForm::InactiveColor);
    EXPECT_EQ(c->Panels[0]->FontColor(), TxpGeniralPrsAccHeadOfDepForm::InactiveFontColor);
    ASSERT_NE(c->Handlers[1]->Form, nullptr);
    EXPECT_EQ(c->pnlMain->children().last(), c->Handlers[1]->Form);

    c->Panels[0]->Click();
    EXPECT_EQ(day->Form, view);
    EXPECT_EQ(view->cbCathedra->currentIndex(), 1);
    EXPECT_EQ(c->pnlMain->children().last(), view);
    EXPECT_EQ(c->lblFormCaption->text(), QStringLiteral("Расписание кафедры (сегодня)"));
}

TEST_F(CathedraCabinet, TheActiveEntryClickedAgainIsReactivatedWithoutReload)
{
    TxpGeniralPrsAccHeadOfDepForm *c = open();
    c->Panels[1]->Click();
    auto *view = qobject_cast<TxpScheduleCathedraTeacher *>(c->Handlers[1]->Form);
    ASSERT_NE(view, nullptr);
    SelectComboByKey(view->cbSchoolYears, 96003);
    ASSERT_EQ(GetSelectedKey(view->cbTerm, 0), 96013);
    // Made inactive on the way, active again at the end; the same view.
    c->Panels[1]->Click();
    EXPECT_EQ(c->Handlers[1]->Form, view);
    EXPECT_TRUE(c->Handlers[1]->Active);
    EXPECT_EQ(c->Current, c->Handlers[1]);
    EXPECT_EQ(GetSelectedKey(view->cbSchoolYears, 0), 96003);
    EXPECT_EQ(GetSelectedKey(view->cbTerm, 0), 96013);
    EXPECT_EQ(c->ListLoads, 1);
}

TEST_F(CathedraCabinet, HoverColoursOnlyInactiveEntries)
{
    TxpGeniralPrsAccHeadOfDepForm *c = open();
    c->Panels[0]->Click();
    c->Panels[0]->MouseEnter();
    EXPECT_EQ(c->Panels[0]->Color(), TxpGeniralPrsAccHeadOfDepForm::ActiveColor);
    c->Panels[0]->MouseLeave();
    EXPECT_EQ(c->Panels[0]->Color(), TxpGeniralPrsAccHeadOfDepForm::ActiveColor);
    c->Panels[2]->MouseEnter();
    EXPECT_EQ(c->Panels[2]->Color(), TxpGeniralPrsAccHeadOfDepForm::HoverColor);
    EXPECT_EQ(TxpGeniralPrsAccHeadOfDepForm::HoverColor, QColor(0xEB, 0xF2, 0xFA));
    c->Panels[2]->MouseLeave();
    EXPECT_EQ(c->Panels[2]->Color(), QColor(Qt::white));
}

TEST_F(CathedraCabinet, AnEntryOfAnotherSubsystemNotRegisteredWarnsAndKeepsNoForm)
{
    TxpGeniralPrsAccHeadOfDepForm *c = open();
    c->Panels[5]->Click();
    EXPECT_EQ(shown("ShowWarning"),
              QStringList({xp::moduleNotAvailableText(QStringLiteral("TxpControlScheduleLessonsCathedraForm"))}));
    EXPECT_EQ(c->Handlers[5]->Form, nullptr);
    EXPECT_FALSE(c->Handlers[5]->Active);
    EXPECT_FALSE(c->Indicator->isVisible());
}

TEST_F(CathedraCabinet, AViewOfAnotherSubsystemIsMadeThroughTheRegistryWithTheIndicator)
{
    class TOtherView : public TxpForm, public TCathedraViewHost
    {
    public:
        using TxpForm::TxpForm;
    };
    xp::TFormEntry entry;
    QObject *owner = nullptr;
    entry.Create = [&owner](const xp::TFormRequest &r) -> QWidget * {
        owner = r.Owner;
        auto *f = new TOtherView(r.Owner);
        f->setWindowTitle(QStringLiteral("Замены занятий кафедры"));
        return f;
    };
    m_registry.RegisterForm(QStringLiteral("TxpScheduleReplacedLessons"), entry);
    TxpGeniralPrsAccHeadOfDepForm *c = open();
    c->Panels[4]->Click();
    auto *view = dynamic_cast<TOtherView *>(c->Handlers[4]->Form);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(owner, c);
    EXPECT_EQ(view->HostIndicator, c->Indicator);
    EXPECT_EQ(view->parentWidget(), c->pnlMain);
    EXPECT_EQ(c->lblFormCaption->text(), QStringLiteral("Замены занятий кафедры"));
}

TEST_F(CathedraCabinet, AFailingCreationHidesTheIndicatorKeepsNoFormAndLeavesCurrent)
{
    xp::TFormEntry entry;
    bool indicatorShown = false;
    TxpGeniralPrsAccHeadOfDepForm *c = nullptr;
    entry.Create = [&](const xp::TFormRequest &) -> QWidget * {
        indicatorShown = c->Indicator->isVisible();
        throw std::runtime_error("отказ при создании");
    };
    m_registry.RegisterForm(QStringLiteral("TxpScheduleLabsAndTestsForm"), entry);
    c = open();
    c->Panels[0]->Click();
    THandlingObject *before = c->Current;
    c->Panels[9]->Click();
    EXPECT_TRUE(indicatorShown);
    EXPECT_FALSE(c->Indicator->isVisible());
    EXPECT_EQ(c->Handlers[9]->Form, nullptr);
    EXPECT_EQ(c->Current, before);
    EXPECT_FALSE(before->Active);
    ASSERT_EQ(shown("ShowErrorReport").size(), 1);
    EXPECT_TRUE(shown("ShowErrorReport").value(0).contains(QStringLiteral("отказ при создании")));
}

TEST_F(CathedraCabinet, AnEmbeddedViewLoadsUnderTheCabinetsIndicator)
{
    TxpGeniralPrsAccHeadOfDepForm *c = open();
    c->Panels[1]->Click();
    auto *view = qobject_cast<TxpScheduleCathedraTeacher *>(c->Handlers[1]->Form);
    ASSERT_NE(view, nullptr);
    SelectComboByKey(view->cbCathedra, 96051);
    SelectComboByKey(view->cbSchoolYears, 96003);
    ASSERT_TRUE(SelectComboByKey(view->cbTeacher, 96101));
    view->btnRefresh->click();
    ASSERT_TRUE(view->DataLoaded);
    // The bar went from 1 through the three phases on the cabinet's
    // indicator, which is only hidden; no indicator of the view's own.
    EXPECT_EQ(c->Indicator->GetMax(), 4);
    EXPECT_EQ(c->Indicator->GetPosition(), 4);
    EXPECT_FALSE(c->Indicator->isVisible());
    EXPECT_EQ(c->findChildren<TxpFindIndicatorForm *>().size(), 1);
    EXPECT_TRUE(view->isEnabled());
}

// --- the loading indicator of the views

TEST_F(CathedraCabinet, AHostIndicatorIsCentredShownAndOnlyHiddenAtTheEnd)
{
    QWidget parent;
    parent.resize(800, 600);
    QWidget view(&parent);
    auto *host = new TxpFindIndicatorForm(&parent);
    host->setWindowFlags(Qt::Widget);
    host->resize(300, 80);
    parent.show();
    {
        TCathedraViewLoading loading(&view, host, nullptr, 4, 1);
        EXPECT_FALSE(view.isEnabled());
        EXPECT_TRUE(host->isVisible());
        EXPECT_EQ(host->windowTitle(), QStringLiteral("Загрузка..."));
        EXPECT_EQ(host->Detail(), QStringLiteral("Идет загрузка данных"));
        EXPECT_EQ(host->pos(), QPoint((800 - 300) / 2, (600 - 80) / 2));
        EXPECT_EQ(host->GetMax(), 4);
        EXPECT_EQ(host->GetPosition(), 1);
        loading.Step();
        EXPECT_EQ(host->GetPosition(), 2);
    }
    EXPECT_TRUE(view.isEnabled());
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(parent.findChildren<TxpFindIndicatorForm *>().size(), 1);
}

TEST_F(CathedraCabinet, AnOwnIndicatorIsFreedAndTheViewEnabledAlsoAfterAnError)
{
    QWidget owner;
    QWidget view;
    QPointer<TxpFindIndicatorForm> own;
    try {
        TCathedraViewLoading loading(&view, nullptr, &owner, 1, 0);
        own = loading.Indicator();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->parent(), &owner);
        EXPECT_FALSE(view.isEnabled());
        throw std::runtime_error("сбой загрузки");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(view.isEnabled());
    EXPECT_TRUE(own.isNull());
}

} // namespace
