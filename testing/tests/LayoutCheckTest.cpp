/*
 * Plants one layout fault, or none, in a small dialog and compares the lines the layout check
 * reports with an expected fragment. Most cases are rows of a table: a parameterised test makes a
 * 400×300 dialog, lets the row's builder fill it, shows it and then runs the check. Children are
 * given the dialog or one of its widgets as parent, so they go with it. Separate tests cover what
 * a table row cannot express: that the check leaves the current tab alone, and that a window is
 * measured against its owner.
 */
#include "LayoutCheck.h"

#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using xp::testing::layoutOffences;

// A dialog of the size given, centred on the screen.
std::unique_ptr<QDialog> dialogOf(const QSize &Size)
{
    auto d = std::make_unique<QDialog>();
    d->setWindowTitle(QStringLiteral("Проба"));
    d->resize(Size);
    // With an available area of 800×600 at the origin, a 400×300 dialog goes to 200,150. The frame
    // is not counted.
    QRect r(QPoint(0, 0), Size);
    r.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    d->move(r.topLeft());
    return d;
}

// One string lets a case search all reported lines at once and print them when it fails.
QString joined(const QStringList &Lines)
{
    return Lines.join(u'\n');
}

// The builder runs on a dialog already sized and placed but not yet shown, so it may still change
// both.
struct Case
{
    // Printed nowhere in the test's name, which is made from the row's index.
    const char *name;
    // Builds the window's content; an empty expectation: nothing is wrong.
    std::function<void(QDialog &)> build;
    // UTF-8, and matched as a part of the report. It can therefore stop before measurements that
    // depend on font, style or screen, as the fragments ending in "of" or "in" do.
    const char *expected;
};

// Rows is called before this returns, so the builders can safely capture their dialog by
// reference.
void formOf(QDialog &D, const std::function<void(QFormLayout &)> &Rows)
{
    auto *form = new QFormLayout(&D);
    Rows(*form);
}

// A scroll box filling the window, named Name, its content at least Least.
QScrollArea *scrollBoxOf(QDialog &D, const QSize &Least, const char *Name = "")
{
    auto *column = new QVBoxLayout(&D);
    auto *area = new QScrollArea(&D);
    area->setObjectName(QString::fromLatin1(Name));
    // The content grows with the viewport but never shrinks below Least. The area does not pass
    // that minimum on to the dialog, so 700 px of content in a 400 px window has to scroll instead
    // of widening it.
    area->setWidgetResizable(true);
    auto *content = new QWidget(area);
    content->setMinimumSize(Least);
    area->setWidget(content);
    column->addWidget(area);
    // Returned so that a case can mark it. With xpScrollsUpAndDown set, content of 200×900 is
    // clean, but 700×900 is still reported for its width.
    return area;
}

// A row's position gives its test name, so a row inserted in the middle renumbers those after it.
// The builders create widgets only when a test calls them, when the application already exists.
const Case kCases[] = {
    {"a form laid out at its content's size is clean",
     [](QDialog &d) {
         formOf(d, [&](QFormLayout &f) {
             f.addRow(QStringLiteral("Фамилия"), new QLineEdit(&d));
             // A label alone in its row passes here as a bold heading, and below as a wrapped
             // note; the next case has the same arrangement in the plain font and is reported.
             auto *head = new QLabel(QStringLiteral("Адрес"), &d);
             QFont bold = head->font();
             bold.setBold(true);
             head->setFont(bold);
             f.addRow(head);
             f.addRow(QStringLiteral("Индекс"), new QLineEdit(&d));
             auto *note = new QLabel(QStringLiteral("Изменения применяются после сохранения."), &d);
             note->setWordWrap(true);
             f.addRow(note);
             f.addRow(new QPushButton(QStringLiteral("Сохранить"), &d));
         });
     },
     ""},
    {"a caption alone in a form row",
     [](QDialog &d) {
         formOf(d, [&](QFormLayout &f) {
             auto *l = new QLabel(QStringLiteral("Страна"), &d);
             // The object name stands between class and text in the reported line; a widget
             // without one is reported by class and text alone.
             l->setObjectName(QStringLiteral("lblCountry"));
             f.addRow(l);
             f.addRow(QStringLiteral("Индекс"), new QLineEdit(&d));
         });
     },
     "QLabel lblCountry \"Страна\": a caption alone in its form row"},
    {"a caption whose control is hidden",
     [](QDialog &d) {
         formOf(d, [&](QFormLayout &f) {
             auto *e = new QLineEdit(&d);
             f.addRow(QStringLiteral("Нас. пункт"), e);
             // Hides the field only: its caption stays in the row, and showing the dialog later
             // does not bring an explicitly hidden child back.
             e->setVisible(false);
         });
     },
     "\"Нас. пункт\": a caption with no control beside it"},
    {"a button narrower than its text",
     [](QDialog &d) {
         auto *b = new QPushButton(QStringLiteral("Импорт фотографий из папки"), &d);
         b->setObjectName(QStringLiteral("btnPhoto"));
         // The dialog has no layout here, so the geometry set by hand is what the check meets.
         b->setGeometry(10, 10, 60, 24);
     },
     "QPushButton btnPhoto \"Импорт фотографий из папки\": text cut: shown 60×24 of"},
    {"a button cut by its panel's edge",
     [](QDialog &d) {
         auto *panel = new QWidget(&d);
         panel->setGeometry(0, 0, 100, 40);
         auto *b = new QPushButton(QStringLiteral("Изменить"), panel);
         // The button starts at 70 in a panel 100 wide, so 30 of its 120 px show. Its height fits,
         // as 5 + 24 is below 40, hence 30×24.
         b->setGeometry(70, 5, 120, 24);
     },
     "QPushButton \"Изменить\": text cut: shown 30×24"},
    {"a check box lower than its text",
     [](QDialog &d) { (new QCheckBox(QStringLiteral("Иностранный гражданин"), &d))->setGeometry(10, 10, 300, 5); },
     "QCheckBox \"Иностранный гражданин\": text cut"},
    {"an elided caption with its whole text as tooltip is on purpose",
     [](QDialog &d) {
         auto *l = new QLabel(QStringLiteral("Адрес по месту…"), &d);
         l->setToolTip(QStringLiteral("Адрес по месту…"));
         // Narrower than the 40 px at which the next case's caption is reported; what differs is
         // the tooltip equal to the text.
         l->setGeometry(10, 10, 20, 20);
     },
     ""},
    {"a cut caption",
     [](QDialog &d) { (new QLabel(QStringLiteral("Адрес по месту постоянной регистрации"), &d))->setGeometry(10, 10, 40, 20); },
     "QLabel \"Адрес по месту постоянной регистрации\": text cut: shown 40×20"},
    {"two overlapping controls",
     [](QDialog &d) {
         auto *l = new QLabel(QStringLiteral("Год"), &d);
         l->setObjectName(QStringLiteral("lblYear"));
         l->setGeometry(10, 10, 80, 20);
         auto *e = new QLineEdit(&d);
         e->setObjectName(QStringLiteral("edtYear"));
         // The label covers x 10 to 89 and y 10 to 29, so the two share an area of 40×18 px.
         e->setGeometry(50, 12, 100, 20);
     },
     "QLabel lblYear \"Год\": overlaps QLineEdit edtYear"},
    {"a date edit showing the tail of its date",
     [](QDialog &d) {
         auto *e = new QLineEdit(&d);
         e->setObjectName(QStringLiteral("edtDateFrom"));
         e->setInputMask(QStringLiteral("99.99.9999; "));
         e->setText(QStringLiteral("01.09.2025"));
         // A line edit scrolls its text instead of eliding it, so at 30 px only a part of the ten
         // characters is visible.
         e->setGeometry(10, 10, 30, 22);
     },
     "QLineEdit edtDateFrom: text cut: shown 30×22 of"},
    {"an editor lower than its text",
     [](QDialog &d) {
         auto *e = new QLineEdit(QStringLiteral("Рязань"), &d);
         e->setObjectName(QStringLiteral("ResidingTownEdit"));
         // Wide enough at 200 px, so the height alone is at fault and the report says so.
         e->setGeometry(10, 10, 200, 8);
     },
     "QLineEdit ResidingTownEdit: text cut: shown 200×8, lower than its text"},
    {"a window larger than the screen",
     [](QDialog &d) {
         const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
         // Sized from the screen, so it sticks out by 200 px on any display; the fragment stops
         // before the numbers for the same reason.
         d.resize(area.width() + 200, 300);
         d.move(area.topLeft());
     },
     "the window, "},
    {"tabs cut without scroll buttons",
     [](QDialog &d) {
         auto *column = new QVBoxLayout(&d);
         auto *tabs = new QTabWidget(&d);
         tabs->setUsesScrollButtons(false);
         tabs->setElideMode(Qt::ElideRight);
         for (const char *t : {"Главная", "Поступление", "Обучение", "Записи специалистов", "Отпуск", "Портфолио"})
             tabs->addTab(new QWidget(tabs), QString::fromUtf8(t));
         column->addWidget(tabs);
         // Both explicit minimums keep the layout from widening the 400 px window until the tabs
         // fit.
         tabs->setMinimumWidth(10);
         d.setMinimumWidth(10);
     },
     "tab \""},
    {"a cut caption on a tab page not shown first",
     [](QDialog &d) {
         auto *column = new QVBoxLayout(&d);
         auto *tabs = new QTabWidget(&d);
         tabs->addTab(new QWidget(tabs), QStringLiteral("Главная"));
         // Added second, so it is hidden when the dialog appears: the cut label is found only if
         // the check turns to this page.
         auto *page = new QWidget(tabs);
         (new QLabel(QStringLiteral("Семейное положение"), page))->setGeometry(0, 0, 30, 20);
         tabs->addTab(page, QStringLiteral("Семья"));
         column->addWidget(tabs);
     },
     "QLabel \"Семейное положение\": text cut"},
    {"a scrolled form wider than its window while the screen has room",
     [](QDialog &d) { scrollBoxOf(d, QSize(700, 200), "ClientScrollBox"); },
     "QScrollArea ClientScrollBox: needs a horizontal scroll bar: its content is 700 px wide in"},
    {"a scrolled form wider than a window as wide as the screen",
     [](QDialog &d) {
         const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
         scrollBoxOf(d, QSize(screen.width() * 2, 200), "ClientScrollBox");
         // The window already takes the whole width and cannot be widened, yet content twice as
         // wide is still reported.
         d.setGeometry(screen.x(), screen.y() + 100, screen.width(), 400);
     },
     "QScrollArea ClientScrollBox: needs a horizontal scroll bar"},
    {"a scrolled form as wide as its content is clean", [](QDialog &d) { scrollBoxOf(d, QSize(200, 200)); }, ""},
    {"a scrolled form higher than its window",
     [](QDialog &d) { scrollBoxOf(d, QSize(200, 900), "ClientScrollBox"); },
     "QScrollArea ClientScrollBox: needs a vertical scroll bar: its content is 900 px high in"},
    {"a scroll box the form keeps scrolling up and down is clean",
     [](QDialog &d) { scrollBoxOf(d, QSize(200, 900))->setProperty("xpScrollsUpAndDown", true); },
     ""},
    {"a scroll box that scrolls up and down is still no wider than its window",
     [](QDialog &d) { scrollBoxOf(d, QSize(700, 900), "MainScrollBox")->setProperty("xpScrollsUpAndDown", true); },
     "QScrollArea MainScrollBox: needs a horizontal scroll bar"},
    {"a record form's buttons inside what scrolls",
     [](QDialog &d) {
         auto *column = new QVBoxLayout(&d);
         auto *area = new QScrollArea(&d);
         area->setWidgetResizable(true);
         auto *content = new QWidget(area);
         auto *inner = new QVBoxLayout(content);
         auto *tall = new QWidget(content);
         // Makes the content higher than the 300 px window, so the button row below it is out of
         // sight until scrolled to.
         tall->setMinimumHeight(900);
         inner->addWidget(tall);
         auto *bottom = new QWidget(content);
         auto *save = new QPushButton(QStringLiteral("Сохранить"), bottom);
         save->setObjectName(QStringLiteral("SaveButton"));
         (new QHBoxLayout(bottom))->addWidget(save);
         inner->addWidget(bottom);
         area->setWidget(content);
         column->addWidget(area);
     },
     "QPushButton SaveButton \"Сохранить\": a bottom button scrolls with the content of QScrollArea"},
};

class LayoutCheck : public ::testing::TestWithParam<Case>
{
};

TEST_P(LayoutCheck, FindsWhatAUserMeets)
{
    const Case &c = GetParam();
    auto d = dialogOf(QSize(400, 300));
    // Filled before it is shown, because showing lays the children out and the check follows at
    // once.
    c.build(*d);
    d->show();
    const QStringList found = layoutOffences(d.get());
    // An empty expectation demands no report at all; any other accepts further lines beside the
    // expected one, since one planted fault can cause a second.
    if (QLatin1String(c.expected).isEmpty())
        EXPECT_TRUE(found.isEmpty()) << joined(found).toStdString();
    else
        EXPECT_TRUE(joined(found).contains(QString::fromUtf8(c.expected))) << joined(found).toStdString();
}

// gtest allows no spaces in parameter names, so the index is used: case0 is the first row of
// kCases.
INSTANTIATE_TEST_SUITE_P(Windows, LayoutCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return "case" + std::to_string(info.index); });

// The tabs the check turns are put back as they were.
TEST(LayoutCheckTabs, AreLeftAsTheyWere)
{
    auto d = dialogOf(QSize(400, 300));
    auto *column = new QVBoxLayout(d.get());
    auto *tabs = new QTabWidget(d.get());
    for (const char *t : {"Главная", "Обучение", "Отпуск"})
        tabs->addTab(new QWidget(tabs), QString::fromUtf8(t));
    // The middle one of three, so a check that ended on the first or the last tab would be
    // noticed.
    tabs->setCurrentIndex(1);
    column->addWidget(tabs);
    d->show();
    EXPECT_TRUE(layoutOffences(d.get()).isEmpty());
    EXPECT_EQ(tabs->currentIndex(), 1);
}

// A window centred on its owner passes; one at the screen's corner does not.
TEST(LayoutCheckOwner, WantsTheWindowCentredOnItsOwner)
{
    auto owner = dialogOf(QSize(600, 400));
    owner->show();
    // The owner is also the Qt parent and would delete this dialog. Being declared later, the
    // dialog is destroyed first and removes itself from the owner, which avoids a double deletion.
    auto d = std::make_unique<QDialog>(owner.get());
    d->resize(300, 200);
    // Not moved by the test: QDialog places itself over its parent when first shown.
    d->show();
    EXPECT_TRUE(layoutOffences(d.get(), owner.get()).isEmpty()) << joined(layoutOffences(d.get(), owner.get())).toStdString();
    // On an 800×600 area the owner starts at 100,100 and a centred 300×200 dialog near 250,200, so
    // the corner is clearly off.
    d->move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    EXPECT_TRUE(joined(layoutOffences(d.get(), owner.get())).contains(QLatin1String("not centred on its owner")));
}

} // namespace
