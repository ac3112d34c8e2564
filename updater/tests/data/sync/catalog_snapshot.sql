-- The catalogue of the public schema as key TAB definition rows, one text:
-- columns, constraints, indexes, functions (line ends normalised, blank lines
-- dropped), triggers with their enabled state, views.
SELECT coalesce(string_agg(k || E'\t' || v, E'\n' ORDER BY k), '') FROM (
  SELECT 'column ' || table_name || '.' || column_name AS k,
         data_type || ' ' || is_nullable || ' ' || coalesce(column_default, '') || ' '
           || coalesce(character_maximum_length::text, '') || ' ' || coalesce(numeric_precision::text, '') || ','
           || coalesce(numeric_scale::text, '') AS v
    FROM information_schema.columns WHERE table_schema = 'public'
  UNION ALL
  SELECT 'constraint ' || conrelid::regclass::text || '.' || conname, pg_get_constraintdef(oid)
    FROM pg_constraint WHERE connamespace = 'public'::regnamespace
  UNION ALL
  SELECT 'index ' || indexname, indexdef FROM pg_indexes WHERE schemaname = 'public'
  UNION ALL
  SELECT 'function ' || p.oid::regprocedure::text,
         regexp_replace(regexp_replace(replace(pg_get_functiondef(p.oid), E'\r', ''), E'\n[ \t]*(?=\n)', '', 'g'),
                        E'[ \t\n]*\\$function\\$', ' $function$', 'g')
    FROM pg_proc p JOIN pg_language l ON l.oid = p.prolang
    WHERE p.pronamespace = 'public'::regnamespace AND p.prokind = 'f' AND l.lanname <> 'c'
  UNION ALL
  SELECT 'trigger ' || c.relname || '.' || t.tgname, pg_get_triggerdef(t.oid) || ' ' || t.tgenabled::text
    FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
    WHERE c.relnamespace = 'public'::regnamespace AND NOT t.tgisinternal
  UNION ALL
  SELECT 'view ' || viewname, pg_get_viewdef(('public.' || quote_ident(viewname))::regclass)
    FROM pg_views WHERE schemaname = 'public'
) s
