DROP FUNCTION IF EXISTS "trigger_LOG_zz_log_rooms_insert"(); CREATE OR REPLACE FUNCTION "trigger_LOG_zz_log_rooms_insert"()   RETURNS trigger AS $BODY$ 
DECLARE log_ID integer; 
BEGIN 
 IF to_regclass('pg_temp.localinfo') IS NOT NULL THEN 
 INSERT INTO xp_log (operation,tablename,tablekey,who,"When",description, "MacAddress") 
 SELECT 'insert', 'zz_log_rooms', NEW.id, concat_ws(' @ ',u.UserLogin,u.HostIP) as who, NOW(),
 left(concat_ws(';':: character varying, 
 NULL, (new."name"::character varying)
, (new."seats"::character varying)
), 200), u.MacAddress 
FROM LocalInfo u 
RETURNING idlog INTO log_ID; 
ELSE 
 INSERT INTO xp_log (operation,tablename,tablekey,who,"When",description, "MacAddress") 
 SELECT 'insert', 'zz_log_rooms', NEW.id, concat_ws(' @ ',u.UserLogin,u.HostIP) as who, NOW(),
 left(concat_ws(';':: character varying, 
 NULL, (new."name"::character varying)
, (new."seats"::character varying)
), 200), null as MacAddress 
FROM (SELECT 'Web'::character varying as UserLogin, NULL::character varying as HostIP) u 
RETURNING idlog INTO log_ID; 
END IF; 
 IF NEW."name" IS NOT NULL THEN 
INSERT INTO xp_log_fields(idlog,fname,fold,fnew)
	VALUES (log_ID,'name',NULL,left(NEW."name"::character varying, 255));
END IF;IF NEW."seats" IS NOT NULL THEN 
INSERT INTO xp_log_fields(idlog,fname,fold,fnew)
	VALUES (log_ID,'seats',NULL,left(NEW."seats"::character varying, 255));
END IF; 
RETURN NEW; 
END; 
$BODY$   LANGUAGE plpgsql VOLATILE  COST 100; ALTER FUNCTION "trigger_LOG_zz_log_rooms_insert"()  OWNER TO postgres; DROP TRIGGER IF EXISTS "zz_log_rooms_insert_log" ON "zz_log_rooms"; CREATE TRIGGER "zz_log_rooms_insert_log"   AFTER INSERT  ON "zz_log_rooms"   FOR EACH ROW  EXECUTE PROCEDURE "trigger_LOG_zz_log_rooms_insert"(); 