// The distribution dialog as the curriculum detail form calls it: the items
// of a query, the running sum against the total in its colour, OK only for
// a full distribution, and the result as a derived table.
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "ModalDriver.h"
#include "work_programmes/DistributeDialogFormUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

const QString kItems = QStringLiteral("select * from (values (11, 'Кафедра тактики', null), (12, 'Кафедра связи', '4'), "
                                      "(13, 'Кафедра огневой подготовки', 2)) v(id, name, hours) order by id");

class DistributeDialog : public xp::testing::ModuleTest
{
protected:
    // The colour the sum label is painted in.
    static QColor sumColour(QLabel *Label)
    {
        Label->ensurePolished();
        return Label->palette().color(Label->foregroundRole());
    }
    // Runs the dialog with the shares typed in and OK pressed; what it
    // showed is kept in the fields below.
    QString run(int Total, const QStringList &Shares)
    {
        xp::testing::ModalDriver modal;
        modal.then([&](QWidget *w) {
            auto *d = qobject_cast<TDistributeDialogForm *>(w);
            ASSERT_TRUE(d);
            title = d->windowTitle();
            header = d->valueGrid->item(0, 0)->text() + u'|' + d->valueGrid->item(0, 1)->text();
            names.clear();
            loaded.clear();
            for (int r = 1; r < d->valueGrid->rowCount(); ++r) {
                names << d->valueGrid->item(r, 0)->text();
                loaded << d->valueGrid->item(r, 1)->text();
            }
            loadedSum = d->valTotal->text();
            for (int i = 0; i < Shares.size(); ++i)
                d->valueGrid->item(i + 1, 1)->setText(Shares[i]);
            sum = d->valTotal->text();
            colour = sumColour(d->valTotal);
            d->Button1->click();
            closedByOk = !d->isVisible();
            if (!closedByOk)
                d->Button2->click();
        });
        return ExecuteDistributeDialog(QStringLiteral("Распределите часы"), QStringLiteral("Кафедры"), kItems, Total);
    }

    QString title, header, loadedSum, sum;
    QStringList names, loaded;
    QColor colour;
    bool closedByOk = false;
};

TEST_F(DistributeDialog, ShowsTheItemsWithTheirSharesAndTheTotal)
{
    EXPECT_TRUE(run(35, {}).isEmpty()) << "6 of 35: OK does nothing, cancel gives no text";
    EXPECT_FALSE(closedByOk);
    EXPECT_EQ(title, QStringLiteral("Распределите часы"));
    EXPECT_EQ(header, QStringLiteral("Кафедры|35"));
    EXPECT_EQ(names, (QStringList{"Кафедра тактики", "Кафедра связи", "Кафедра огневой подготовки"}));
    EXPECT_EQ(loaded, (QStringList{"", "4", "2"}));
    EXPECT_EQ(loadedSum, QStringLiteral("6"));
}

TEST_F(DistributeDialog, TheSumIsGreenOnlyWhenItEqualsTheTotal)
{
    const struct
    {
        int total;
        QColor colour;
        bool closes;
    } cases[] = {{35, QColor(0x00, 0x80, 0x00), true}, {36, QColor(Qt::black), false}, {30, QColor(Qt::red), false}};
    for (const auto &c : cases) {
        const QString result = run(c.total, {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("5")});
        EXPECT_EQ(sum, QStringLiteral("35")) << c.total;
        EXPECT_EQ(colour, c.colour) << c.total;
        EXPECT_EQ(closedByOk, c.closes) << c.total;
        EXPECT_EQ(result, c.closes ? QStringLiteral("select 0 as id, 0 as value\r\nunion select 11, 10\r\nunion select 12, 20"
                                                    "\r\nunion select 13, 5")
                                   : QString())
            << c.total;
    }
}

TEST_F(DistributeDialog, AShareThatIsNoWholeNumberCountsNothing)
{
    const QString result = run(25, {QStringLiteral("20"), QStringLiteral("2,5"), QStringLiteral(" 5 ")});
    EXPECT_EQ(sum, QStringLiteral("25"));
    EXPECT_TRUE(closedByOk);
    EXPECT_EQ(result, QStringLiteral("select 0 as id, 0 as value\r\nunion select 11, 20\r\nunion select 12, 0\r\nunion select 13, 5"));
    // The text is a derived table the caller joins on.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(id || '=' || value, ',' order by id) from (") + result + QStringLiteral(") r")),
              QStringLiteral("0=0,11=20,12=0,13=5"));
}

} // namespace
