#pragma once

#include "xpFormUnit.h"

#include <QList>
#include <QPair>
#include <QString>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class TAdvGlowButton;

// "Настройка журнализации": the tables whose changes the database logs;
// saving creates or drops their logging triggers.
class TxpLogSettingForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpLogSettingForm(QObject *Owner = nullptr);

    // Items carry the dataset id, negated while the check state differs
    // from the loaded one.
    QListWidget *logTables = nullptr;
    QListWidget *logFields = nullptr;
    QCheckBox *cbTableDBnames = nullptr;
    QCheckBox *cbRefreshFields = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CloseButton = nullptr;

    void FormShow() override;
    void logTablesClick();
    void logTablesClickCheck(QListWidgetItem *Item);
    void cbTableDBnamesChange();
    void SaveButtonClick();
    void CloseButtonClick();

    static int ItemObject(const QListWidgetItem *Item);

private:
    void loadTables();
    QString shownText(int Index) const;

    // Parallel to logTables: (text, dataset id).
    QList<QPair<QString, int>> m_translations;
    QList<QPair<QString, int>> m_names;
    bool m_loading = false;
};
