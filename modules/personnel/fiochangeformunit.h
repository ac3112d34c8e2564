#pragma once

#include "xpFormUnit.h"

#include <QString>

#include <optional>

class TAdvGlowButton;
class TAdvStringGrid;
class TcxCheckBox;
class TcxDateEdit;
class TcxTextEdit;

// A name a personal file holds but has not stored yet, in the order the
// files keep it: surname, patronymic, first name.
struct TFIOCurrentName
{
    QString LastName;
    QString Patronymic;
    QString FirstName;
};

// The change of a person's name: the new name with the date and basis of
// the change, and the earlier names. Confirming records the former name in
// name_change_history; the personal file stores the new one when it saves.
class TFIOChangeForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TFIOChangeForm(QObject *Owner = nullptr);
    ~TFIOChangeForm() override;

    // The person and the name before the change.
    qint32 PersonId = 0;
    QString OldLastName, OldFirstName, OldPatronymic;
    bool HasPatronymic = false;
    // The key of the history row written on confirmation, 0 before.
    qint32 HistoryId = 0;

    TcxTextEdit *edtLastName = nullptr, *edtFirstName = nullptr, *edtPatronymic = nullptr, *edtReason = nullptr;
    TcxCheckBox *cbPatronymic = nullptr;
    TcxDateEdit *edtDate = nullptr;
    TAdvGlowButton *OKButton = nullptr, *CancekButton = nullptr;
    TAdvStringGrid *History = nullptr;

    // The former name from people, or the one given; the editors and the
    // history of the person.
    void Prepare(qint32 PersonKey, const std::optional<TFIOCurrentName> &Current);
    void cbPatronymicClick();
    void OKButtonClick();

private:
    void LoadHistory();
};

// Shows the change of name modally; true when the user confirmed. The out
// values are then the new name (the patronymic empty when "Отчество" is
// unticked) and HistoryId the key of the history row written.
bool ExecuteFIOChange(qint32 PersonId, qint32 &HistoryId, QString &LastName, QString &FirstName, QString &Patronymic,
                      const std::optional<TFIOCurrentName> &Current = std::nullopt);
