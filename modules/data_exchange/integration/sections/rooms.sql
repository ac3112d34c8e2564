SELECT r.rid AS "Идентификатор", r.name AS "Название", r.short_name AS "Номер", r.floor AS "Этаж", r.tfoid AS "Объект УМБ"
  FROM rooms r
