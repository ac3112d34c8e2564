SELECT e.edu_direct_id AS "Идентификатор", e."Gen_GOS" AS "Поколение", e.training_direct_id AS "Направление подготовки",
       e.dir_reg_num AS "Регистрационный номер", e.dir_reg_date AS "Дата регистрации", e.p_mastering_y AS "Срок освоения (года)",
       e.p_mastering_m AS "Срок освоения (месяцы)", e.p_mastering_w AS "Срок освоения (недели)", e.total_ze AS "Всего З.Е.",
       e.hours_total AS "Всего часов", e.name AS "Название", ps.name AS "Уровень подготовки", e."EduForm" AS "Форма обучения",
       e.description AS "Описание", e.specialization AS "Специализация", e.kt_code AS "номер КТ",
       e.kt_appr_date AS "Дата утверждения КТ", e.ranked_all AS "Доля преподавателей имеющих степень",
       e.teachers_dir AS "Доля руководителей", e.teachers_pro AS "Доля преподавателей соответствующего профиля",
       e.base_part AS "Объем обязательной части", e.year_load AS "Трудоемкость года обучения",
       e.military_load AS "Время на военно-профессиональную подготовку", e.vacation_time AS "Летний каникулярный отпуск",
       e.vacation_time_w AS "Зимний каникулярный отпуск"
  FROM edu_direction e
  LEFT JOIN training_directions td ON td.training_direct_id = e.training_direct_id
  LEFT JOIN preparation_structure ps ON ps.ps_id = e.program_level
