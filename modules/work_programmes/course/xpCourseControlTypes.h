#pragma once

// The kinds of control lesson that close a theme, indexed by the code that
// curriculum_course_control.lesson_type stores; code 0 is none.
inline constexpr int ControlTypeCount = 12;
inline constexpr const char *ControlTypeNames[ControlTypeCount] = {
    "",           "Лекция",      "Семинар",      "Лаб. работа", "Практика",     "Груп. упр.",
    "Груп. зан.", "Тактич. зан.", "Воен. игры", "Контр. раб.", "Курсов. раб.", "Зачёт",
};
// The short names the printout's control table shows, by the same code.
inline constexpr const char *ControlTypeShortNames[ControlTypeCount] = {
    "", "Л", "С", "ЛР", "Пр", "ГУ", "ГЗ", "ТЗ", "ВИ", "КР", "Кур", "З",
};
