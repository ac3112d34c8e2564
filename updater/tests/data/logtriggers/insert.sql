 DROP TRIGGER IF EXISTS lt_items_insert_log ON lt_items CASCADE; 
DROP FUNCTION IF EXISTS trigger_LOG_lt_items_insert() CASCADE; 
CREATE OR REPLACE FUNCTION trigger_LOG_lt_items_insert()   RETURNS trigger AS 
$BODY$ 
DECLARE log_ID integer; 
BEGIN 
 IF to_regclass('pg_temp.localinfo') IS NOT NULL THEN 
 INSERT INTO xp_log (operation,tablename,tablekey,who,"When",description, "MacAddress") 
 SELECT 'insert', 'lt_items', NEW.id, concat_ws(' @ ',u.UserLogin,u.HostIP) as who, NOW(),
 left(concat_ws(';':: character varying, 
 NULL, (new."name"::character varying)
, (new."qty"::character varying)
), 200), u.MacAddress 
FROM LocalInfo u 
RETURNING idlog INTO log_ID; 
ELSE 
 INSERT INTO xp_log (operation,tablename,tablekey,who,"When",description, "MacAddress") 
 SELECT 'insert', 'lt_items', NEW.id, concat_ws(' @ ',u.UserLogin,u.HostIP) as who, NOW(),
 left(concat_ws(';':: character varying, 
 NULL, (new."name"::character varying)
, (new."qty"::character varying)
), 200), null as MacAddress 
FROM (SELECT 'Web'::character varying as UserLogin, NULL::character varying as HostIP) u 
RETURNING idlog INTO log_ID; 
END IF; 
 IF NEW."name" IS NOT NULL THEN 
INSERT INTO xp_log_fields(idlog,fname,fold,fnew)
	VALUES (log_ID,'name',NULL,left(NEW."name"::character varying, 255));
END IF;IF NEW."qty" IS NOT NULL THEN 
INSERT INTO xp_log_fields(idlog,fname,fold,fnew)
	VALUES (log_ID,'qty',NULL,left(NEW."qty"::character varying, 255));
END IF; 
RETURN NEW; 
END; 
$BODY$   LANGUAGE plpgsql VOLATILE  COST 100;
 ALTER FUNCTION trigger_LOG_lt_items_insert()  OWNER TO postgres;
 CREATE TRIGGER lt_items_insert_log   AFTER INSERT  ON lt_items   FOR EACH ROW  EXECUTE PROCEDURE trigger_LOG_lt_items_insert(); 