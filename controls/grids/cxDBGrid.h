#pragma once

#include "RxDBGrid.h"

#include <QString>

// The read-only data grid in which the user finds a row by typing the start
// of a value of the current column. Each typed character refines the search
// text (Backspace takes the last one back, Escape empties it) and the grid
// moves to the first record, from the top, whose value starts with it
// (ignoring case); without one the current record stays. A click empties
// the search. With dgEditing typed characters edit the cell instead.
class TcxDBGrid : public TRxDBGrid
{
    Q_OBJECT
public:
    explicit TcxDBGrid(QWidget *parent = nullptr);

    const QString &SearchText() const { return m_searchText; }

protected:
    void UTF8KeyPress(QString &key) override;
    void Click() override;

private:
    void Search();

    QString m_searchText;
    bool m_searchActive = true;
};
