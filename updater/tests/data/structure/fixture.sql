-- A small schema holding every kind of object the structure document
-- describes, loaded into an emptied public schema.
CREATE SEQUENCE fx_people_code_counter;

CREATE TABLE fx_people (
  id serial PRIMARY KEY,
  code integer NOT NULL DEFAULT nextval('fx_people_code_counter'::regclass),
  big_id bigserial,
  marks integer[],
  salary numeric(10,2),
  ratio numeric,
  name character varying(60) NOT NULL,
  grade character(2),
  born date,
  note text DEFAULT 'нет'::text,
  CONSTRAINT fx_people_salary_check CHECK (salary >= 0 AND ratio < 10),
  CONSTRAINT fx_people_code_key UNIQUE (code)
);
CREATE INDEX fx_people_born_idx ON fx_people (born) WHERE born IS NOT NULL;
CREATE INDEX fx_people_name_grade_idx ON fx_people (name, grade);
CREATE INDEX fx_people_lower_idx ON fx_people (lower(name));

-- A column whose array element type the document has no name for.
CREATE TABLE fx_shapes (
  shape_id integer NOT NULL,
  places point[]
);

CREATE TABLE fx_pairs (
  y integer NOT NULL,
  x integer NOT NULL,
  label text,
  PRIMARY KEY (y, x)
);

CREATE TABLE fx_links (
  link_id serial PRIMARY KEY,
  person_id integer NOT NULL,
  a integer,
  b integer,
  CONSTRAINT fx_links_person_fk FOREIGN KEY (person_id) REFERENCES fx_people (id) ON DELETE CASCADE NOT DEFERRABLE,
  CONSTRAINT fx_links_pair_fk FOREIGN KEY (b, a) REFERENCES fx_pairs (x, y) DEFERRABLE INITIALLY DEFERRED
);

CREATE TABLE fx_orders (
  id integer NOT NULL,
  CONSTRAINT "order" PRIMARY KEY (id)
);

CREATE TABLE fx_empty ();

CREATE VIEW fx_people_names AS SELECT id, name FROM fx_people;

CREATE FUNCTION fx_add(a integer, b integer DEFAULT 1) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT a + b $$;
CREATE FUNCTION fx_add(a numeric, b numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE AS $$ SELECT a + b $$;
CREATE FUNCTION fx_label(p integer, b text DEFAULT 'x,y', c integer DEFAULT 3) RETURNS text
  LANGUAGE sql STABLE AS $$ SELECT b || c::text || p::text $$;
CREATE FUNCTION fx_pair(x integer, OUT lo integer, OUT hi integer)
  LANGUAGE sql AS $$ SELECT x - 1, x + 1 $$;
CREATE FUNCTION fx_list(n integer) RETURNS TABLE(k integer, v text)
  LANGUAGE sql AS $$ SELECT g, g::text FROM generate_series(1, n) g $$;
CREATE FUNCTION fx_one(n integer) RETURNS TABLE(val integer)
  LANGUAGE sql AS $$ SELECT n $$;
CREATE FUNCTION fx_ids() RETURNS SETOF integer
  LANGUAGE sql STABLE AS $$ SELECT id FROM fx_people $$;
CREATE FUNCTION fx_whois("user" text) RETURNS text
  LANGUAGE plpgsql AS $$
BEGIN
  RETURN "user";
END
$$;

CREATE FUNCTION fx_people_touch() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  NEW.note := coalesce(NEW.note, 'нет');
  RETURN NEW;
END
$$;
CREATE TRIGGER fx_people_touch_trg BEFORE INSERT OR UPDATE ON fx_people
  FOR EACH ROW WHEN (NEW.salary IS NOT NULL) EXECUTE PROCEDURE fx_people_touch();

CREATE FUNCTION fx_links_count() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  RETURN NULL;
END
$$;
CREATE TRIGGER fx_links_stmt AFTER DELETE ON fx_links
  FOR EACH STATEMENT EXECUTE FUNCTION fx_links_count();

CREATE SCHEMA fx_other;
CREATE FUNCTION fx_other.fx_stamp() RETURNS trigger
  LANGUAGE plpgsql AS $$
BEGIN
  RETURN NEW;
END
$$;
CREATE TRIGGER fx_pairs_stamp BEFORE UPDATE ON fx_pairs
  FOR EACH ROW EXECUTE FUNCTION fx_other.fx_stamp();

-- Neither is written to the document.
CREATE AGGREGATE fx_total(integer) (SFUNC = int4pl, STYPE = integer);
CREATE FUNCTION fx_count_items(integer[]) RETURNS integer
  AS '$libdir/_int', 'icount' LANGUAGE c STRICT IMMUTABLE;
