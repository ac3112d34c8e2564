-- A person's name in a given form: 0 the full name "Фамилия Имя Отчество",
-- 1 the last name with initials "Фамилия И.О.". Empty parts are left out;
-- the forms the queries do not use yet are refused rather than guessed.
CREATE OR REPLACE FUNCTION xp_format_fio(lastname text, firstname text, patronymic text, form integer)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS
$$
DECLARE
  l text := btrim(coalesce(lastname, ''));
  f text := btrim(coalesce(firstname, ''));
  p text := btrim(coalesce(patronymic, ''));
BEGIN
  IF form = 0 THEN
    RETURN btrim(concat_ws(' ', nullif(l, ''), nullif(f, ''), nullif(p, '')));
  ELSIF form = 1 THEN
    RETURN btrim(l || ' ' || CASE WHEN f = '' THEN '' ELSE left(f, 1) || '.' END
                          || CASE WHEN p = '' THEN '' ELSE left(p, 1) || '.' END);
  END IF;
  RAISE EXCEPTION 'xp_format_fio: form % is not supported', form;
END
$$;

-- A person's name by mid in the forms of xp_format_fio; empty for an
-- unknown mid.
CREATE OR REPLACE FUNCTION xp_f_get_mid_fio(p_mid integer, form integer)
RETURNS text LANGUAGE plpgsql STABLE AS
$$
DECLARE
  r record;
BEGIN
  SELECT lastname, firstname, patronymic INTO r FROM people WHERE mid = p_mid;
  IF NOT FOUND THEN
    RETURN '';
  END IF;
  RETURN xp_format_fio(r.lastname, r.firstname, r.patronymic, form);
END
$$;
