-- After the demo: every key sequence moves past the largest key of its
-- column. The demo writes many keys by hand, and the records users add
-- must not run into them. (The tests load the demo files themselves and
-- keep the sequences where those files leave them.)
DO $$
DECLARE c record; top bigint; at bigint;
BEGIN
  -- Columns filled from a sequence, owned or only named by the default.
  FOR c IN SELECT n.nspname, t.relname, a.attname,
                  substring(pg_get_expr(d.adbin, d.adrelid) FROM $re$nextval\('([^']+)'$re$) AS seq
             FROM pg_attrdef d JOIN pg_class t ON t.oid = d.adrelid JOIN pg_namespace n ON n.oid = t.relnamespace
             JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = d.adnum AND NOT a.attisdropped
            WHERE t.relkind = 'r' AND n.nspname NOT IN ('pg_catalog', 'information_schema')
              AND a.atttypid IN ('int2'::regtype, 'int4'::regtype, 'int8'::regtype)
              AND pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%'
  LOOP
    EXECUTE format('SELECT max(%I) FROM %I.%I', c.attname, c.nspname, c.relname) INTO top;
    EXECUTE format('SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM %s', c.seq) INTO at;
    IF top IS NOT NULL AND top > at THEN
      PERFORM setval(c.seq, top);
    END IF;
  END LOOP;
END $$;
