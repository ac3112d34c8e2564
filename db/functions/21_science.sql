-- Orders and research works.

-- The names of the units an order names, in the order of their ids, joined
-- by ", "; the institution as a whole (0) and unknown ids are left out; null
-- when the order names none.
CREATE OR REPLACE FUNCTION xp_get_order_target(order_id integer)
RETURNS text LANGUAGE plpgsql STABLE AS
$$
BEGIN
  RETURN (SELECT string_agg(d.name, ', ' ORDER BY d.id)
            FROM (SELECT DISTINCT f_sdid FROM l_order_division WHERE f_order = order_id AND f_sdid > 0) l
            JOIN vw_divisions d ON d.id = l.f_sdid);
END
$$;

-- A date as the reports write it: «11» ноября 2026 г.; null for null.
CREATE OR REPLACE FUNCTION xp_fget_rus_report_date(d date)
RETURNS text LANGUAGE sql IMMUTABLE AS
$$
  SELECT CASE WHEN d IS NULL THEN NULL
              ELSE '«' || to_char(d, 'DD') || '» ' || xp_fget_rus_month_flex(d, 2) || ' '
                   || extract(year FROM d)::int || ' г.' END
$$;

-- The learners an order moves, for its report: the temporary table
-- tmp_order_transfers of the calling connection is emptied and filled with
-- the order's transfers of the given statuses (mid, status, date, groups).
-- The table is kept, not dropped, so several fills may run in one statement.
-- The fill functions below call it with their sub-kind's statuses.
CREATE OR REPLACE FUNCTION xp_fill_order_transfers(order_key integer, statuses integer[])
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
  CREATE TEMP TABLE IF NOT EXISTS tmp_order_transfers (
    xp_key integer, mid integer, xp_status integer, xp_date date, group_from integer, group_to integer,
    group_from_text character varying(255), group_to_text character varying(255), fio text);
  DELETE FROM tmp_order_transfers;
  INSERT INTO tmp_order_transfers
  SELECT t.xp_key, t.mid, t.xp_status, t.xp_date, t.group_from, t.group_to, t.group_from_text, t.group_to_text,
         xp_f_get_mid_fio(t.mid, 0)
    FROM groupuser_transfer t
   WHERE t.order_id = order_key AND t.xp_status = ANY (statuses)
   ORDER BY 9, t.xp_key;
END
$$;

-- The data of the order reports by sub-kind: each fills tmp_order_transfers
-- with the order's transfers of its statuses (enrolment 7, 11, 9; the next
-- course 1; another group 2, 3; exclusion 5, 6, 8; restoring 3; graduation 4).
CREATE OR REPLACE FUNCTION xp_fill_order_enter(order_key integer)
RETURNS void LANGUAGE sql AS $$ SELECT xp_fill_order_transfers(order_key, ARRAY[7, 11, 9]) $$;
CREATE OR REPLACE FUNCTION xp_fill_order_transfer(order_key integer)
RETURNS void LANGUAGE sql AS $$ SELECT xp_fill_order_transfers(order_key, ARRAY[1]) $$;
CREATE OR REPLACE FUNCTION xp_fill_order_transfer2(order_key integer)
RETURNS void LANGUAGE sql AS $$ SELECT xp_fill_order_transfers(order_key, ARRAY[2, 3]) $$;
CREATE OR REPLACE FUNCTION xp_fill_order_exclusion(order_key integer)
RETURNS void LANGUAGE sql AS $$ SELECT xp_fill_order_transfers(order_key, ARRAY[5, 6, 8]) $$;
CREATE OR REPLACE FUNCTION xp_fill_order_restore(order_key integer)
RETURNS void LANGUAGE sql AS $$ SELECT xp_fill_order_transfers(order_key, ARRAY[3]) $$;
CREATE OR REPLACE FUNCTION xp_fill_order_graduate(order_key integer)
RETURNS void LANGUAGE sql AS $$ SELECT xp_fill_order_transfers(order_key, ARRAY[4]) $$;
