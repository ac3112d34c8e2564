SELECT t.tfotid AS "Идентификатор", t.title AS "Название", t.norm_qty AS "Нормативное количество"
  FROM training_facilites_object_types t
