#pragma once

#include "MaskEdit.h"

// The masked edit of the record forms: the class library's masked edit
// whose failed check, in exception mode, asks the user instead of raising:
// "Ошибка заполнения. Очистить содержимое?" (caption "Предупреждение",
// buttons "Да" and "Нет"). Yes empties the edit to the mask's blank form;
// No (or closing the question) puts the focus back with the text as typed.
class TcxCustomMaskEdit : public TCustomMaskEdit
{
    Q_OBJECT
public:
    explicit TcxCustomMaskEdit(QWidget *parent = nullptr) : TCustomMaskEdit(parent) {}

protected:
    void HandleValidationError() override;
};

class TcxMaskEdit : public TcxCustomMaskEdit
{
    Q_OBJECT
public:
    explicit TcxMaskEdit(QWidget *parent = nullptr) : TcxCustomMaskEdit(parent) {}
};
