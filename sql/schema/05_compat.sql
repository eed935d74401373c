-- Oracle-style helpers for statements that plants keep in their data (label layouts' SQL, field
-- layouts' formats). They live in public so they are found unqualified.

-- One-row relation: "select ... from dual".
CREATE OR REPLACE VIEW public.dual AS SELECT 'X'::varchar(1) AS dummy;

-- nvl(a, b): b when a is NULL. anycompatible lets nvl(numeric_column, 0) and nvl(text, 'x') resolve.
CREATE OR REPLACE FUNCTION public.nvl(p_valor anycompatible, p_padrao anycompatible)
RETURNS anycompatible LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$ SELECT COALESCE(p_valor, p_padrao) $$;

-- The decimal and group characters of a session (2 characters, decimal first), as Oracle's
-- NLS_NUMERIC_CHARACTERS: from the nls text "NLS_NUMERIC_CHARACTERS=',.'" when given, else the
-- session setting nls.numeric_characters (set by zunda.set_nls_parameters), else '.,'.
CREATE OR REPLACE FUNCTION public.nls_numeric_characters(p_nls text DEFAULT NULL)
RETURNS text LANGUAGE plpgsql STABLE AS
$$
DECLARE
    v text;
BEGIN
    IF p_nls IS NOT NULL THEN
        v := substring(p_nls FROM '(?i)NLS_NUMERIC_CHARACTERS\s*=\s*[''"]?([^''"\s]{2})');
        IF v IS NOT NULL THEN
            RETURN v;
        END IF;
    END IF;
    v := NULLIF(current_setting('nls.numeric_characters', true), '');
    IF v IS NOT NULL AND length(v) = 2 THEN
        RETURN v;
    END IF;
    RETURN '.,';
END
$$;

-- to_char(number, format, nls) as Oracle does it: the format elements D and G print the decimal and
-- group characters of NLS_NUMERIC_CHARACTERS; '.' and ',' in a format always print themselves (Oracle
-- refuses to mix D/G with ./, in one format, so one of the two styles is in use). The digits come
-- from PostgreSQL's to_char, whose D and G give '.' and ',' under the cluster's C numeric locale.
CREATE OR REPLACE FUNCTION public.to_char(p_valor numeric, p_formato text, p_nls text)
RETURNS text LANGUAGE plpgsql STABLE AS
$$
DECLARE
    v_chars text := public.nls_numeric_characters(p_nls);
    v_sem_aspas text := regexp_replace(COALESCE(p_formato, ''), '"[^"]*"', '', 'g');
    v_texto text;
BEGIN
    IF p_valor IS NULL THEN
        RETURN NULL;
    END IF;
    IF p_formato IS NULL THEN
        v_texto := p_valor::text;
        RETURN replace(v_texto, '.', substr(v_chars, 1, 1));
    END IF;
    v_texto := pg_catalog.to_char(p_valor, p_formato);
    IF v_sem_aspas ~* '[DG]' THEN
        -- D and G only: swap both through a placeholder so ',.' does not collapse into one character.
        v_texto := translate(translate(v_texto, '.,', chr(1) || chr(2)), chr(1) || chr(2), v_chars);
    END IF;
    RETURN v_texto;
END
$$;

CREATE OR REPLACE FUNCTION public.to_char(p_valor double precision, p_formato text, p_nls text)
RETURNS text LANGUAGE sql STABLE AS
$$ SELECT public.to_char(p_valor::numeric, p_formato, p_nls) $$;
