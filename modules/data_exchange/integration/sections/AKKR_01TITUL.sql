SELECT 1 AS "Идентификатор", nullif(options_get_string_value('AccreditationYear'), '') AS "Год аккредитации",
       options_get_string_value('GOU_Name') AS "Полное наименование образовательного учреждения",
       options_get_string_value('GOU_Name_En') AS "Наименование вуза на английском языке",
       options_get_string_value('OrgLegalForm') AS "Организационно-правовая форма",
       options_get_string_value('OKPO') AS "Код ОКПО", options_get_string_value('OKATO') AS "Код местонахождения по ОКАТО",
       options_get_string_value('OKVED') AS "Код деятельности по ОКВЭД",
       options_get_string_value('INN') AS "Идентификационный номер налогоплательщика",
       options_get_string_value('OGRN') AS "Код ОГРН", current_date AS "Дата последнего изменения записи"
