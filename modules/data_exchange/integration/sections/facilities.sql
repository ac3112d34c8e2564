SELECT o.tfoid AS "Идентификатор", coalesce(o.full_title, o.short_title) AS "Название", o.typeid AS "Тип объекта УМБ"
  FROM training_facilites_objects o
