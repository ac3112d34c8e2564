#pragma once

// Distributes a total over a list of items, one integer share per item; the
// result is the SQL text of a derived table (id, value).

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTableWidget;

class TDistributeDialogForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDistributeDialogForm(QWidget *Parent = nullptr);

    int Total = 0;
    QTableWidget *valueGrid = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *valTotal = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    // Rows from a query of id, name and current share.
    void LoadItems(const QString &ItemSql);
    void SetHeader(const QString &Header);
    // Sum of the share cells, each 0 unless an integer; recolours valTotal.
    int RecalcSum();
    void valueGridEditingDone();
    void Button1Click();
    QString ResultText() const;
};

// On OK "select 0 as id, 0 as value" with one "\r\nunion select %d, %d" per
// item; an empty text when cancelled.
QString ExecuteDistributeDialog(const QString &Caption, const QString &HeaderText, const QString &ItemSql, int Total);
