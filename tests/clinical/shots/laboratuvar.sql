-- An admission of today with laboratory lines, results, sub-tests and a radiology line with its
-- template, for the pictures of the laboratory and radiology screens.
insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, DOKTOR_REF, BOLUM_REF, SOS_GUV_REF, GEL_NEDEN, SOS_GUV_NO)
select 99001, (select min(REF) from TBL_KIMLIK), current_date, '09:30', (select min(REF) from TBL_PERSONEL where TIP = 0),
  (select min(REF) from TBL_BOLUM), (select min(REF) from TBL_SOSYAL_GUVENCE), 0, '12345678'
go
insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, SAAT, HIZMET_SINIF, HIZMET_REF, HIZMET_KOD, HIZMET_ACK, MIKTAR,
  KURUM_MIKTAR, KURUM_FIYAT, LAB_SONUC_TMP, LAB_HI_LO_TMP, LAB_DURUM, LAB_SONUC, LAB_HI_LO, LAB_CIHAZ_DURUM, PERSONEL_REF)
select 99100 + row_number() over (order by h.REF), 99001, current_date, '09:35', 1, h.REF, h.KOD, h.ACK, 1, 1, 10,
  case when row_number() over (order by h.REF) % 2 = 1 then '5,40' end,
  case when row_number() over (order by h.REF) % 3 = 1 then '*HI' end,
  case when row_number() over (order by h.REF) % 2 = 1 then 1 else 0 end,
  case when row_number() over (order by h.REF) % 2 = 1 then '5,40' end,
  case when row_number() over (order by h.REF) % 3 = 1 then '*HI' end, 0,
  (select min(REF) from TBL_PERSONEL where TIP = 0)
from TBL_HIZMET h join TBL_HIZMET_GRUP g on g.REF = h.HIZMET_GRUP_REF where g.GRUP = 1
go
update TBL_HIZMET set LAB_ARALIK_TURU = 0, LAB_E_MIN = 3.5, LAB_E_MAX = 5.1, LAB_K_MIN = 3.2, LAB_K_MAX = 4.9, LAB_FORMAT = '0.00'
where REF in (select HIZMET_REF from TBL_ALINAN_HIZMET where HSTKABUL_REF = 99001)
go
insert into TBL_LAB_ISTEM (REF, HSTKABUL_REF, TRH) values (99201, 99001, current_date)
go
insert into TBL_ALINAN_LAB (REF, ALINAN_HIZ_REF, KIMLIK_REF, HIZMET_REF, TAHLIL_TNM_REF, SONUC, DURUM, STATUS, ACK, SIRA, GRUP, LAB_REF, CIHAZ_DURUM)
select 99300 + row_number() over (order by t.SIRANO, t.REF), a.REF, (select KIMLIK_REF from TBL_HSTKABUL where REF = 99001),
  a.HIZMET_REF, t.REF, case when t.SIRANO % 2 = 0 then '12,5' end, 0, case when t.SIRANO % 4 = 0 then '*LO' end, t.ACK, 0,
  t.HIZMET_REF, 99201, 0
from TBL_TAHLIL_TNM t join TBL_ALINAN_HIZMET a on a.HIZMET_REF = t.HIZMET_REF and a.HSTKABUL_REF = 99001
go
update TBL_ALINAN_LAB set BARKOD = '0099201', CIHAZ_POS = 'A12', CIHAZ_DURUM = 1 where REF = 99301
go
insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, SAAT, HIZMET_SINIF, HIZMET_REF, HIZMET_KOD, HIZMET_ACK, MIKTAR, PERSONEL_REF, LAB_DURUM)
select 99190, 99001, current_date, '10:00', 2, h.REF, h.KOD, h.ACK, 1, (select min(REF) from TBL_PERSONEL where TIP = 0), 0
from TBL_HIZMET h join TBL_HIZMET_GRUP g on g.REF = h.HIZMET_GRUP_REF order by case when g.GRUP = 2 then 0 else 1 end, h.REF limit 1
go
insert into TBL_RADYOLOJI_SABLON (REF, HIZMET_REF, DOKTOR_REF, SABLON_ACK, ACK)
select 99401, HIZMET_REF, NULL, 'Normal akciğer grafisi',
  convert_to('{\rtf1\ansi\ansicpg1254{\fonttbl{\f0 Arial;}}\f0\fs20 Her iki hemitoraks normal.\par Kalp boyutlar\''fd normal.\par}', 'UTF8')
from TBL_ALINAN_HIZMET where REF = 99190
go
insert into TBL_RADYOLOJI_SABLON (REF, HIZMET_REF, DOKTOR_REF, SABLON_ACK, ACK)
select 99402, HIZMET_REF, PERSONEL_REF, 'Doktorun şablonu', NULL from TBL_ALINAN_HIZMET where REF = 99190
go
