DROP FUNCTION IF EXISTS "trigger_LOG_zz_log_rooms_update"(); CREATE OR REPLACE FUNCTION "trigger_LOG_zz_log_rooms_update"()   RETURNS trigger AS $BODY$ 
DECLARE log_ID integer; 
BEGIN 
 IF to_regclass('pg_temp.localinfo') IS NOT NULL THEN 
 INSERT INTO xp_log (operation,tablename,tablekey,who,"When",description, "MacAddress") 
 SELECT 'update', 'zz_log_rooms', NEW.id, concat_ws(' @ ',u.UserLogin,u.HostIP) as who, NOW(),
 left(concat_ws(';':: character varying, 
 NULL, (new."name"::character varying)
, (new."seats"::character varying)
), 200), u.MacAddress 
FROM LocalInfo u 
RETURNING idlog INTO log_ID; 
ELSE 
 INSERT INTO xp_log (operation,tablename,tablekey,who,"When",description, "MacAddress") 
 SELECT 'update', 'zz_log_rooms', NEW.id, concat_ws(' @ ',u.UserLogin,u.HostIP) as who, NOW(),
 left(concat_ws(';':: character varying, 
 NULL, (new."name"::character varying)
, (new."seats"::character varying)
), 200), NULL as MacAddress 
FROM (SELECT 'Web'::character varying as UserLogin, NULL::character varying as HostIP) u 
RETURNING idlog INTO log_ID; 
END IF; 
 IF (NEW."name"<>OLD."name") OR (NEW."name" IS NULL AND OLD."name" IS NOT NULL) OR (NEW."name" IS NOT NULL AND OLD."name" IS NULL) THEN 
INSERT INTO xp_log_fields(idlog,fname,fold,fnew) 
VALUES (log_ID,'name',NULL,left(NEW."name"::character varying, 255)); 
END IF;IF (NEW."seats"<>OLD."seats") OR (NEW."seats" IS NULL AND OLD."seats" IS NOT NULL) OR (NEW."seats" IS NOT NULL AND OLD."seats" IS NULL) THEN 
INSERT INTO xp_log_fields(idlog,fname,fold,fnew) 
VALUES (log_ID,'seats',NULL,left(NEW."seats"::character varying, 255)); 
END IF; 
RETURN NEW; 
END; 
$BODY$   LANGUAGE plpgsql VOLATILE  COST 100; ALTER FUNCTION "trigger_LOG_zz_log_rooms_update"()  OWNER TO postgres; DROP TRIGGER IF EXISTS "zz_log_rooms_update_log" ON "zz_log_rooms"; CREATE TRIGGER "zz_log_rooms_update_log"   AFTER UPDATE ON "zz_log_rooms"   FOR EACH ROW EXECUTE PROCEDURE "trigger_LOG_zz_log_rooms_update"(); 